#pragma once

#include "engine/ui/ScrollView.h"

namespace engine::ui {

// Pages side by side, one view wide each, flipped by a horizontal drag: a drag of more than a quarter of
// the width turns to the next or previous page, a shorter one springs back. Pages are the children added,
// each laid at its page's place.
class PageView : public ScrollView {
public:
    ENGINE_CREATE_FUNC(PageView)

    bool init() override;
    std::string getDescription() const override { return "PageView"; }

    void addPage(Widget* page);
    size_t getPageCount() const { return pages_; }
    int getCurPageIndex() const { return current_; }
    // Clamped to the pages there are.
    void scrollToPage(int index);

protected:
    void dragEnded() override;
    void onSizeChanged() override;

private:
    size_t pages_ = 0;
    int current_ = 0;
};

}  // namespace engine::ui
