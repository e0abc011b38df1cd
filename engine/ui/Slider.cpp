/*
 * Keeps a whole-number percent and shows it: layout sizes the bar and the progress picture, sets
 * the cut and places the thumbs. Touches go through follow, which converts the finger's x into a
 * percent and tells the listener, while a direct setPercent moves the slider without telling it.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Touch.h"

namespace engine::ui {

bool Slider::init() {
    if (!Widget::init()) return false;
    bar_ = Scale9Image::create();
    progress_ = Scale9Image::create();
    addChild(bar_, -3);
    addChild(progress_, -2);
    for (Scale9Image*& ball : balls_) {
        ball = Scale9Image::create();
        addChild(ball, -1);
    }
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    onPressStateChanged();
    return true;
}

void Slider::loadBarTexture(const std::string& name, TextureResType type) {
    bar_->load(name, type);
    // The natural size is the bar's picture size, so of the three loads only this one reports
    // changed content.
    contentChanged();
    layout();
}

void Slider::loadProgressBarTexture(const std::string& name, TextureResType type) {
    progress_->load(name, type);
    layout();
}

void Slider::loadSlidBallTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                                  TextureResType type) {
    balls_[0]->load(normal, type);
    balls_[1]->load(pressed, type);
    balls_[2]->load(disabled, type);
    layout();
}

void Slider::setScale9Enabled(bool enabled) {
    bar_->setScale9Enabled(enabled);
    progress_->setScale9Enabled(enabled);
    // Turning scale-9 on clears this flag; turning it off leaves the flag as it is and does not
    // set it again.
    ignoreContentAdaptWithSize(!enabled && isIgnoreContentAdaptWithSize());
}

void Slider::setPercent(int percent) {
    percent_ = std::clamp(percent, 0, 100);
    layout();
}

bool Slider::onTouchBegan(Touch* touch) {
    Widget::onTouchBegan(touch);
    follow(touch);
    return true;
}

void Slider::onTouchMoved(Touch* touch) {
    Widget::onTouchMoved(touch);
    follow(touch);
}

void Slider::follow(Touch* touch) {
    const float width = getContentSize().width;
    if (width <= 0) return;
    const float x = convertToNodeSpace(touch->getLocation()).x;
    // At width 250, x 96 gives 38.4 and so 38; a finger beyond either end gives 0 or 100.
    const int percent = static_cast<int>(std::lround(std::clamp(x / width, 0.0f, 1.0f) * 100.0f));
    // Moves within the same percent stop here, so the listener hears only changes.
    if (percent == percent_) return;
    setPercent(percent);
    if (percentListener_) percentListener_(this, percent_);
}

void Slider::onSizeChanged() {
    layout();
}

void Slider::onPressStateChanged() {
    // Disabled comes before pressed, and a state without a picture falls through to the next,
    // ending at the normal thumb.
    const int shown = !isEnabled() && balls_[2]->hasPicture() ? 2 : isPressed() && balls_[1]->hasPicture() ? 1 : 0;
    for (int i = 0; i < 3; ++i) balls_[i]->setVisible(i == shown);
}

void Slider::layout() {
    const Size& size = getContentSize();
    bar_->setContentSize(size);
    progress_->setContentSize(size);
    progress_->setCut(percent_ / 100.0f, false);
    for (Scale9Image* ball : balls_) {
        const Size ballSize = ball->getPictureSize();
        ball->setContentSize(ballSize);
        ball->setAnchorPoint(Vec2(0.5f, 0.5f));
        ball->setPosition(size.width * percent_ / 100.0f, size.height * 0.5f);
    }
}

}  // namespace engine::ui
