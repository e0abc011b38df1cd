/*
 * Sets up a scroll view that moves along both axes.
 */
#include "engine/ui/DragPanel.h"

namespace engine::ui {

bool DragPanel::init() {
    if (!ScrollView::init()) return false;
    setDirection(ScrollViewDir::Both);
    return true;
}

}  // namespace engine::ui
