/*
 * Turns an image into texels through makeTexels and later lets the bytes be moved out to a new
 * owner.
 */
#include "engine/image/Texels.h"

#include <utility>

#include "engine/image/TexelConversion.h"

namespace engine {

Texels Texels::fromImage(Image image, PixelFormat format) {
    Texels texels;
    if (image.getWidth() == 0 || image.getHeight() == 0) return texels;
    texels.width_ = image.getWidth();
    texels.height_ = image.getHeight();
    texels.format_ = format;
    texels.data_ = makeTexels(std::move(image.getData()), format);
    return texels;
}

std::vector<unsigned char> Texels::takeData() {
    std::vector<unsigned char> out = std::move(data_);
    // The standard leaves a moved-from vector's contents unspecified; clearing it makes empty()
    // true.
    data_.clear();
    width_ = height_ = 0;
    return out;
}

}  // namespace engine
