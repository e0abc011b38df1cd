#include "engine/textures/Texture2D.h"

#include <utility>

namespace engine {

Texture2D* Texture2D::createWithImage(Image image) {
    if (image.getWidth() == 0 || image.getHeight() == 0) return nullptr;
    Texture2D* texture = new Texture2D(std::move(image));
    texture->autorelease();
    return texture;
}

Texture2D::Texture2D(Image image) : image_(std::move(image)) {}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(image_.getWidth()), static_cast<float>(image_.getHeight()));
}

}  // namespace engine
