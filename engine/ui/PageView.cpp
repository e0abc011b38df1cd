/*
 * Lays pages left to right in the scroll view's inner container and turns a finished drag into a
 * page index, which scrollToPage converts back into a container offset.
 */
#include "engine/ui/PageView.h"

#include <algorithm>

namespace engine::ui {

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(ScrollViewDir::Horizontal);
    return true;
}

void PageView::addPage(Widget* page) {
    if (!page) return;
    const Size& view = getContentSize();
    // Uses the count before it grows: in a 300 wide view the third page lands at x 600, and the
    // container then becomes 900 wide.
    page->setPosition(view.width * static_cast<float>(pages_), 0.0f);
    addChild(page);
    ++pages_;
    inner_->setSize(Size(view.width * static_cast<float>(pages_), view.height));
}

void PageView::scrollToPage(int index) {
    if (pages_ == 0) return;
    current_ = std::clamp(index, 0, static_cast<int>(pages_) - 1);
    inner_->setPosition(Vec2(-getContentSize().width * static_cast<float>(current_), 0.0f));
}

void PageView::dragEnded() {
    const float width = getContentSize().width;
    // Zero at rest and negative towards the next page: with width 400 on page 1, a container at
    // -520 gives -120, past -100, so page 2 follows.
    const float dragged = inner_->getPositionX() + width * static_cast<float>(current_);
    if (dragged < -width * 0.25f)
        scrollToPage(current_ + 1);
    else if (dragged > width * 0.25f)
        scrollToPage(current_ - 1);
    else
        scrollToPage(current_);
}

void PageView::onSizeChanged() {
    Layout::onSizeChanged();
    if (inner_)
        inner_->setSize(
            Size(getContentSize().width * static_cast<float>(std::max<size_t>(pages_, 1)), getContentSize().height));
}

}  // namespace engine::ui
