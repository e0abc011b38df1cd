/*
 * Builds a button from three stacked pictures and a title label, all children created in init,
 * which must succeed before other methods run because they use the children unchecked. Loading a
 * picture ends in onPressStateChanged, which asks getShownState for an index and leaves just that
 * picture visible. The widget's size is passed on by onSizeChanged, which resizes the pictures and
 * recentres the title.
 */
#include "engine/ui/Button.h"

#include "engine/label/LabelTTF.h"

namespace engine::ui {

bool Button::init() {
    if (!Widget::init()) return false;
    for (Scale9Image*& image : images_) {
        image = Scale9Image::create();
        // The title is added at -1, so it draws over whichever picture is visible.
        addChild(image, -2);
    }
    title_ = LabelTTF::create();
    title_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(title_, -1);
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    // Until this runs all three pictures are still visible at once.
    onPressStateChanged();
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    images_[0]->load(name, type);
    // Only the normal picture gives the natural size, so the other two loaders skip the size
    // steps.
    contentChanged();
    onSizeChanged();
    onPressStateChanged();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    images_[1]->load(name, type);
    onPressStateChanged();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    images_[2]->load(name, type);
    onPressStateChanged();
}

void Button::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    for (Scale9Image* image : images_) image->setScale9Enabled(enabled);
    // Turning scale-9 on ends sizing by the picture; turning it off keeps the current setting and
    // does not bring that sizing back.
    ignoreContentAdaptWithSize(!enabled && isIgnoreContentAdaptWithSize());
}

void Button::setCapInsets(const Rect& insets) {
    for (Scale9Image* image : images_) image->setCapInsets(insets);
}

void Button::setFlipX(bool flip) {
    Widget::setFlipX(flip);
    for (Scale9Image* image : images_) image->setFlippedX(flip);
}

void Button::setFlipY(bool flip) {
    Widget::setFlipY(flip);
    for (Scale9Image* image : images_) image->setFlippedY(flip);
}

void Button::setTitleText(const std::string& text) {
    title_->setString(text);
}

std::string Button::getTitleText() const {
    return title_->getString();
}

void Button::setTitleColor(const Color3B& color) {
    title_->setColor(color);
}

void Button::setTitleFontSize(float size) {
    title_->setFontSize(size);
}

void Button::setTitleFontName(const std::string& name) {
    title_->setFontName(name);
}

int Button::getShownState() const {
    // Disabled is tested first, so a disabled button never shows the pressed picture, even while
    // held.
    if (!isEnabled()) return images_[2]->hasPicture() ? 2 : 0;
    if (isPressed()) return images_[1]->hasPicture() ? 1 : 0;
    return 0;
}

void Button::onSizeChanged() {
    const Size& size = getContentSize();
    for (Scale9Image* image : images_) image->setContentSize(size);
    // The title is anchored at its middle, so a 100 by 40 button puts it at (50, 20).
    title_->setPosition(size.width * 0.5f, size.height * 0.5f);
}

void Button::onPressStateChanged() {
    const int shown = getShownState();
    for (int i = 0; i < 3; ++i) images_[i]->setVisible(i == shown);
}

Size Button::getContentNaturalSize() const {
    return images_[0]->getPictureSize();
}

}  // namespace engine::ui
