/*
 * Gives a touch to one widget and forwards the rest of that touch to it. onTouchBegan searches the
 * trees under root_, then keeps the taker in holder_ and the touch in touch_; the later callbacks
 * drop any touch that is not touch_. A move may pass the hold to a widget further up, and an end
 * or cancel clears both fields before the widget is told.
 */
#include "engine/ui/UILayer.h"

#include "engine/input/Touch.h"
#include "engine/ui/Widget.h"

namespace engine::ui {

namespace {

// The deepest taker below (and including) the node, searched front to back.
Widget* findIn(Node* node, const Vec2& point) {
    // A hidden node or a disabled widget closes off its whole subtree, while a visible plain node
    // is just passed through.
    if (!node->isVisible()) return nullptr;
    auto* widget = dynamic_cast<Widget*>(node);
    if (widget && !widget->isEnabled()) return nullptr;
    const auto& children = node->getChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (Widget* found = findIn(*it, point)) return found;
    }
    // The children are searched even when the point misses this widget, as they may reach outside
    // its area.
    if (widget && widget->isTouchEnabled() && widget->hitTest(point) && widget->clippingParentAreaContainPoint(point)) {
        return widget;
    }
    return nullptr;
}

}  // namespace

bool UILayer::init() {
    if (!Layer::init()) return false;
    root_ = Node::create();
    addChild(root_);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

UILayer::~UILayer() {
    safeRelease(holder_);
}

void UILayer::addWidget(Widget* widget) {
    if (widget) root_->addChild(widget);
}

void UILayer::removeWidget(Widget* widget) {
    if (widget) root_->removeChild(widget);
}

Widget* UILayer::findTouchTarget(const Vec2& worldPoint) const {
    return findIn(root_, worldPoint);
}

void UILayer::setHolder(Widget* widget) {
    assignRetained(holder_, widget);
}

bool UILayer::onTouchBegan(Touch* touch) {
    if (holder_) return false;  // one touch at a time
    Widget* target = findTouchTarget(touch->getLocation());
    if (!target || !target->onTouchBegan(touch)) return false;
    setHolder(target);
    touch_ = touch;
    return true;
}

void UILayer::onTouchMoved(Touch* touch) {
    if (!holder_ || touch != touch_) return;
    for (Widget* above = holder_->getWidgetParent(); above; above = above->getWidgetParent()) {
        if (above->isEnabled() && above->isTouchEnabled() && above->wantsTouchFrom(holder_, touch)) {
            // The old holder hears its cancel before the new one begins, and the move below then
            // reaches the new holder.
            holder_->onTouchCancelled(touch);
            setHolder(above);
            above->onTouchBegan(touch);
            break;
        }
    }
    if (holder_) holder_->onTouchMoved(touch);
}

void UILayer::onTouchEnded(Touch* touch) {
    if (!holder_ || touch != touch_) return;
    Widget* holder = holder_;
    // This reference keeps the widget alive once setHolder drops the layer's own.
    holder->retain();
    setHolder(nullptr);
    touch_ = nullptr;
    holder->onTouchEnded(touch);
    holder->release();
}

void UILayer::onTouchCancelled(Touch* touch) {
    if (!holder_ || touch != touch_) return;
    Widget* holder = holder_;
    holder->retain();
    setHolder(nullptr);
    touch_ = nullptr;
    holder->onTouchCancelled(touch);
    holder->release();
}

}  // namespace engine::ui
