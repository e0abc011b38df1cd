#pragma once

#include <vector>

#include "engine/image/Image.h"
#include "engine/image/PixelFormat.h"

namespace engine {

// The texels of a picture, ready for a texture: premultiplied, in a pixel format (see PixelFormat and
// makeTexels). Made only from a straight-alpha image, so every texture's texels went through the one
// conversion. A value: the texture cache's loader thread makes them, so that the main thread only takes
// them over.
class Texels {
public:
    Texels() = default;
    // Converts (and takes over) the image's pixels; empty for an empty image.
    static Texels fromImage(Image image, PixelFormat format);

    bool empty() const { return data_.empty(); }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    PixelFormat getFormat() const { return format_; }
    const std::vector<unsigned char>& getData() const { return data_; }
    // Hands the bytes over, leaving this empty.
    std::vector<unsigned char> takeData();

private:
    int width_ = 0;
    int height_ = 0;
    PixelFormat format_ = PixelFormat::RGBA8888;
    std::vector<unsigned char> data_;
};

}  // namespace engine
