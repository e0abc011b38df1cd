/*
 * Wraps a TrueType label in a widget that measures itself by the text. Changes to text, font or
 * text area go to the inner label first, then through contentChanged and onSizeChanged, so the
 * widget's size is renewed before the label is recentred in it. Flip and press feedback share the
 * inner label's scale.
 */
#include "engine/ui/Label.h"

#include <algorithm>

#include "engine/label/LabelTTF.h"

namespace engine::ui {

bool Label::init() {
    if (!Widget::init()) return false;
    label_ = LabelTTF::create("", "", kDefaultFontSize);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(label_, -1);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void Label::setText(const std::string& text) {
    label_->setString(text);
    // Colour and alignment setters skip this pair of calls, while setters that can alter the
    // text's measured size need it.
    contentChanged();
    onSizeChanged();
}

const std::string& Label::getStringValue() const {
    return label_->getString();
}

void Label::setFontSize(int size) {
    label_->setFontSize(static_cast<float>(size));
    contentChanged();
    onSizeChanged();
}

void Label::setFontName(const std::string& name) {
    label_->setFontName(name);
    contentChanged();
    onSizeChanged();
}

void Label::setTextColor(const Color3B& color) {
    label_->setColor(color);
}

void Label::setTextAreaSize(const Size& size) {
    label_->setDimensions(size);
    contentChanged();
    onSizeChanged();
}

void Label::setTextHorizontalAlignment(int alignment) {
    // The clamp keeps the cast within 0 to 2: -1 becomes 0 and 7 becomes 2.
    label_->setHorizontalAlignment(static_cast<TextHAlignment>(std::clamp(alignment, 0, 2)));
}

void Label::setTextVerticalAlignment(int alignment) {
    label_->setVerticalAlignment(static_cast<TextVAlignment>(std::clamp(alignment, 0, 2)));
}

void Label::setFlipX(bool flip) {
    Widget::setFlipX(flip);
    // The label is anchored and placed at its centre, so a negative scale mirrors it in place.
    label_->setScaleX(flip ? -1.0f : 1.0f);
}

void Label::setFlipY(bool flip) {
    Widget::setFlipY(flip);
    label_->setScaleY(flip ? -1.0f : 1.0f);
}

void Label::onSizeChanged() {
    label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void Label::onPressStateChanged() {
    if (!touchScale_) return;
    const float scale = isPressed() ? 1.2f : 1.0f;
    // The sign carries the flip through the press: flipped in X only, a pressed label gets -1.2
    // and 1.2.
    label_->setScaleX((isFlipX() ? -1.0f : 1.0f) * scale);
    label_->setScaleY((isFlipY() ? -1.0f : 1.0f) * scale);
}

Size Label::getContentNaturalSize() const {
    return label_->getContentSize();
}

}  // namespace engine::ui
