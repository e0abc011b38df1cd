/*
 * Scrolls by moving one inner container under a fixed view. Children given to the view are passed
 * on to that container, touch moves shift it by the finger's latest step, and the end of a touch
 * calls dragEnded, which a subclass can replace to choose where the container settles. clampOffset
 * holds the edge rule these moves share.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace engine::ui {

bool ScrollView::init() {
    if (!Layout::init()) return false;
    inner_ = Layout::create();
    // The qualified call puts the container in the view itself; with inner_ already set, the
    // view's own addChild would add the container to itself.
    Layout::addChild(inner_, 0, kNodeTagInvalid);
    setTouchEnabled(true);
    return true;
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The inner container is never smaller than the view.
    const Size& view = getContentSize();
    inner_->setSize(Size(std::max(size.width, view.width), std::max(size.height, view.height)));
    // Start at the top-left corner of the content.
    setInnerContainerOffset(Vec2(0.0f, view.height - inner_->getContentSize().height));
}

void ScrollView::setInnerContainerOffset(const Vec2& offset) {
    inner_->setPosition(clampOffset(offset, 0.0f));
}

Vec2 ScrollView::clampOffset(const Vec2& offset, float slack) const {
    const Size& view = getContentSize();
    const Size& inner = inner_->getContentSize();
    // A 100 wide view over a 300 wide container allows x from -200 to 0, or -220 to 20 with a
    // slack of 20. The min with zero keeps the bounds in the order std::clamp requires when the
    // container is the smaller.
    const float minX = std::min(0.0f, view.width - inner.width) - slack, maxX = slack;
    const float minY = std::min(0.0f, view.height - inner.height) - slack, maxY = slack;
    return Vec2(std::clamp(offset.x, minX, maxX), std::clamp(offset.y, minY, maxY));
}

void ScrollView::addChild(Node* child) {
    addChild(child, child ? child->getZOrder() : 0, child ? child->getTag() : kNodeTagInvalid);
}

void ScrollView::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->getTag() : kNodeTagInvalid);
}

void ScrollView::addChild(Node* child, int zOrder, int tag) {
    if (inner_)
        inner_->addChild(child, zOrder, tag);
    else
        Layout::addChild(child, zOrder, tag);
}

bool ScrollView::onTouchBegan(Touch* touch) {
    return Widget::onTouchBegan(touch);
}

void ScrollView::onTouchMoved(Touch* touch) {
    const Vec2 delta = touch->getDelta();
    const bool horizontal = direction_ == ScrollViewDir::Horizontal || direction_ == ScrollViewDir::Both;
    const bool vertical = direction_ == ScrollViewDir::Vertical || direction_ == ScrollViewDir::Both;
    const Vec2 offset = inner_->getPosition() + Vec2(horizontal ? delta.x : 0.0f, vertical ? delta.y : 0.0f);
    inner_->setPosition(clampOffset(offset, overshoot()));
    Widget::onTouchMoved(touch);
}

void ScrollView::onTouchEnded(Touch* touch) {
    dragEnded();
    Widget::onTouchEnded(touch);
}

void ScrollView::dragEnded() {
    inner_->setPosition(clampOffset(inner_->getPosition(), 0.0f));
}

bool ScrollView::wantsTouchFrom(Widget*, Touch* touch) {
    // Measured from where the touch began, not from the last move, so slow drags add up; a
    // vertical view ignores (10, 3) and claims (0, 8).
    const Vec2 moved = touch->getLocation() - touch->getStartLocation();
    const bool horizontal = direction_ == ScrollViewDir::Horizontal || direction_ == ScrollViewDir::Both;
    const bool vertical = direction_ == ScrollViewDir::Vertical || direction_ == ScrollViewDir::Both;
    return (horizontal && std::fabs(moved.x) > kTouchSlop) || (vertical && std::fabs(moved.y) > kTouchSlop);
}

void ScrollView::onSizeChanged() {
    Layout::onSizeChanged();
    // Grows the container to the new view if needed; as setInnerContainerSize also sets the
    // offset, a resize returns the scroll to the top left.
    if (inner_) setInnerContainerSize(inner_->getContentSize());
}

}  // namespace engine::ui
