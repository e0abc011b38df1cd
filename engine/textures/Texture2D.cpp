/*
 * Holds a picture's texels and tells observers when the texture goes away. A texture gets its
 * texels at most once, through initWithTexels, either while it is created or later for one that
 * create() made empty.
 */
#include "engine/textures/Texture2D.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
// The last texture name given out. Textures are made on the main thread only.
unsigned int s_lastName = 0;
}  // namespace

Texture2D* Texture2D::createWithImage(Image image, PixelFormat format) {
    Texture2D* texture = new Texture2D();
    if (!texture->initWithImage(std::move(image), format)) {
        texture->release();
        return nullptr;
    }
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::create() {
    Texture2D* texture = new Texture2D();
    texture->autorelease();
    return texture;
}

// Counting up before use makes the first name 1, which keeps 0 free to mean no texture.
Texture2D::Texture2D() : name_(++s_lastName) {}

Texture2D::~Texture2D() {
    // A copy: an observer may remove itself while it is told.
    const std::vector<TextureObserver*> observers = observers_;
    // The members still exist during these calls, so an observer can read the name to find what it
    // keeps for this texture.
    for (TextureObserver* observer : observers) observer->textureDestroyed(this);
}

bool Texture2D::initWithImage(Image image, PixelFormat format) {
    // Tested before the conversion, so a refused call does not convert the image for nothing.
    if (hasPixels()) return false;
    return initWithTexels(Texels::fromImage(std::move(image), format));
}

bool Texture2D::initWithTexels(Texels texels) {
    if (hasPixels() || texels.empty()) return false;
    width_ = texels.getWidth();
    height_ = texels.getHeight();
    format_ = texels.getFormat();
    // Taken last: the size and format are read while the texels object still holds its data.
    texels_ = texels.takeData();
    return true;
}

Size Texture2D::getContentSize() const {
    return Size(static_cast<float>(width_), static_cast<float>(height_));
}

PixelView Texture2D::getPixels() const {
    PixelView view;
    // data() of an empty vector need not be null, so null is given explicitly.
    view.rgba = texels_.empty() ? nullptr : texels_.data();
    view.width = width_;
    view.height = height_;
    // Rows are packed without padding: 100 pixels at 4 bytes each make a stride of 400.
    view.stride = width_ * bytesPerPixel(format_);
    view.format = format_;
    return view;
}

void Texture2D::addObserver(TextureObserver* observer) {
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void Texture2D::removeObserver(TextureObserver* observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), observer), observers_.end());
}

}  // namespace engine
