/*
 * Shows progress by resizing or cutting one picture. Changes of picture, direction, percentage or
 * size all go through showPercent, which works out the whole display again from the stored values.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>

namespace engine::ui {

bool LoadingBar::init() {
    if (!Widget::init()) return false;
    image_ = Scale9Image::create();
    addChild(image_, -1);
    ignoreContentAdaptWithSize(true);
    return true;
}

void LoadingBar::loadTexture(const std::string& name, TextureResType type) {
    image_->load(name, type);
    contentChanged();
    showPercent();
}

void LoadingBar::setScale9Enabled(bool enabled) {
    image_->setScale9Enabled(enabled);
    ignoreContentAdaptWithSize(!enabled && isIgnoreContentAdaptWithSize());
}

void LoadingBar::setDirection(int direction) {
    // Values other than 1 count as 0, growing from the left.
    direction_ = direction == 1 ? 1 : 0;
    showPercent();
}

void LoadingBar::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    showPercent();
}

void LoadingBar::onSizeChanged() {
    showPercent();
}

void LoadingBar::showPercent() {
    const Size& size = getContentSize();
    const float fraction = percent_ / 100.0f;
    if (image_->isScale9Enabled()) {
        // A scale-9 bar keeps its caps: it shrinks instead of being cut.
        image_->setCut(1.0f, false);
        image_->setContentSize(Size(size.width * fraction, size.height));
        // From the right, the shrunken picture is shifted to keep its right edge fixed: width 200
        // at 25 percent is 50 wide at x = 150.
        image_->setPosition(direction_ == 1 ? size.width * (1.0f - fraction) : 0.0f, 0.0f);
    } else {
        // The picture keeps the full size here and only the cut follows the percentage.
        image_->setCut(fraction, direction_ == 1);
        image_->setContentSize(size);
        image_->setPosition(0.0f, 0.0f);
    }
}

}  // namespace engine::ui
