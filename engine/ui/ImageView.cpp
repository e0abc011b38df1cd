/*
 * Shows one picture as a widget, keeping the picture's size and flip in step with the widget's
 * own.
 */
#include "engine/ui/ImageView.h"

namespace engine::ui {

bool ImageView::init() {
    if (!Widget::init()) return false;
    image_ = Scale9Image::create();
    addChild(image_, -1);
    ignoreContentAdaptWithSize(true);
    return true;
}

void ImageView::loadTexture(const std::string& name, TextureResType type) {
    image_->load(name, type);
    // The natural size comes from the picture, so this must follow the load; onSizeChanged then
    // passes the resulting size back to the picture.
    contentChanged();
    onSizeChanged();
}

void ImageView::setScale9Enabled(bool enabled) {
    image_->setScale9Enabled(enabled);
    // A scale-9 picture is drawn at the size given, not its own.
    ignoreContentAdaptWithSize(!enabled && isIgnoreContentAdaptWithSize());
}

void ImageView::setFlipX(bool flip) {
    Widget::setFlipX(flip);
    image_->setFlippedX(flip);
}

void ImageView::setFlipY(bool flip) {
    Widget::setFlipY(flip);
    image_->setFlippedY(flip);
}

void ImageView::onSizeChanged() {
    image_->setContentSize(getContentSize());
}

}  // namespace engine::ui
