/*
 * Keeps a widget's size, press state and listener in step. Size changes end in onSizeChanged and
 * state changes in onPressStateChanged, so subclasses have one place each to lay out again. The
 * touch callbacks update the pressed state first and then call the listener through notifyTouch.
 */
#include "engine/ui/Widget.h"

#include "engine/input/Touch.h"

namespace engine::ui {

void Widget::setSize(const Size& size) {
    size_ = size;
    // While the size is ignored the given one is just remembered;
    // ignoreContentAdaptWithSize(false) applies it later.
    if (!ignoreSize_) setContentSize(size);
    onSizeChanged();
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    ignoreSize_ = ignore;
    setContentSize(ignore ? getContentNaturalSize() : size_);
    onSizeChanged();
}

void Widget::contentChanged() {
    if (ignoreSize_) {
        setContentSize(getContentNaturalSize());
        onSizeChanged();
    }
}

void Widget::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!enabled) pressed_ = false;
    onPressStateChanged();
}

void Widget::setPressed(bool pressed) {
    if (pressed_ == pressed) return;
    pressed_ = pressed;
    onPressStateChanged();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    // The right and top edges are left out, so neighbours that share an edge do not both claim a
    // point on it.
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

bool Widget::clippingParentAreaContainPoint(const Vec2& worldPoint) const {
    for (Widget* parent = getWidgetParent(); parent; parent = parent->getWidgetParent()) {
        if (parent->isClippingEnabled() && !parent->hitTest(worldPoint)) return false;
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    // A scroll view's children sit in its inner container, which is a widget too.
    return dynamic_cast<Widget*>(getParent());
}

bool Widget::onTouchBegan(Touch*) {
    setPressed(true);
    notifyTouch(TouchEventType::Began);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    // Dragging off the widget releases its pressed look, and dragging back restores it.
    setPressed(hitTest(touch->getLocation()));
    notifyTouch(TouchEventType::Moved);
}

void Widget::onTouchEnded(Touch* touch) {
    setPressed(false);
    notifyTouch(hitTest(touch->getLocation()) ? TouchEventType::Ended : TouchEventType::Canceled);
}

void Widget::onTouchCancelled(Touch*) {
    setPressed(false);
    notifyTouch(TouchEventType::Canceled);
}

void Widget::notifyTouch(TouchEventType type) {
    if (!listener_) return;
    // The listener may remove the widget: keep it alive for the call.
    retain();
    // Calling a copy lets the listener replace listener_ without destroying the function that is
    // running.
    TouchListener listener = listener_;
    listener(this, type);
    release();
}

}  // namespace engine::ui
