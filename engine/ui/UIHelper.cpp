/*
 * Finds a widget in the tree under a given root by tag, name or action tag; each search passes its
 * own test to one recursive walk.
 */
#include "engine/ui/UIHelper.h"

#include <memory>

#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

// Never destroyed by static destruction: a runtime held by a static object stops after it.
std::unique_ptr<UIHelper>& instance() {
    static auto* helper = new std::unique_ptr<UIHelper>();
    return *helper;
}

template <typename Match>
Widget* seek(Node* node, const Match& match) {
    if (!node) return nullptr;
    // A plain node cannot match, but its children are still searched.
    auto* widget = dynamic_cast<Widget*>(node);
    // The root itself is tested first, then each child's whole subtree in order, so of two matches
    // the one in the earlier branch wins, even if it lies deeper.
    if (widget && match(widget)) return widget;
    for (Node* child : node->getChildren()) {
        if (Widget* found = seek(child, match)) return found;
    }
    return nullptr;
}

}  // namespace

UIHelper* UIHelper::getInstance() {
    if (!instance()) instance() = std::make_unique<UIHelper>();
    return instance().get();
}

void UIHelper::destroyInstance() {
    instance().reset();
}

Widget* UIHelper::seekWidgetByTag(Widget* root, int tag) {
    return seek(root, [tag](Widget* w) { return w->getTag() == tag; });
}

Widget* UIHelper::seekWidgetByName(Widget* root, const std::string& name) {
    return seek(root, [&name](Widget* w) { return w->getName() == name; });
}

Widget* UIHelper::seekActionWidgetByActionTag(Widget* root, int actionTag) {
    return seek(root, [actionTag](Widget* w) { return w->getActionTag() == actionTag; });
}

}  // namespace engine::ui
