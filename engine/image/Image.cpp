#include "engine/image/Image.h"

#include <png.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {

Image::Image(int width, int height, const Color4B& fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    data_.resize(static_cast<size_t>(width_) * height_ * 4);
    this->fill(fill);
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    const unsigned char* p = &data_[(static_cast<size_t>(y) * width_ + x) * 4];
    return Color4B(p[0], p[1], p[2], p[3]);
}

void Image::setPixel(int x, int y, const Color4B& color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    unsigned char* p = &data_[(static_cast<size_t>(y) * width_ + x) * 4];
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

void Image::fill(const Color4B& color) {
    for (size_t i = 0; i + 3 < data_.size(); i += 4) {
        data_[i] = color.r;
        data_[i + 1] = color.g;
        data_[i + 2] = color.b;
        data_[i + 3] = color.a;
    }
}

bool Image::savePNG(const std::string& path) const {
    if (width_ == 0 || height_ == 0) {
        log("Image::savePNG: empty image, %s not written", path.c_str());
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, data_.data(), width_ * 4, nullptr)) {
        log("Image::savePNG: %s: %s", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

namespace {

// Larger pictures are refused before anything is allocated for them.
constexpr png_uint_32 kMaxSide = 16384;

bool finishRead(png_image& image, int& width, int& height, std::vector<unsigned char>& data) {
    if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
        log("Image::loadPNG: refused a %ux%u picture", image.width, image.height);
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        log("Image::loadPNG: %s", image.message);
        png_image_free(&image);
        return false;
    }
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    data.swap(pixels);
    return true;
}

}  // namespace

bool Image::loadPNG(const std::string& path) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        log("Image::loadPNG: %s: %s", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return finishRead(image, width_, height_, data_);
}

bool Image::loadPNG(const unsigned char* bytes, size_t size) {
    if (!bytes || size == 0) return false;
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size)) {
        log("Image::loadPNG: %s", image.message);
        png_image_free(&image);
        return false;
    }
    return finishRead(image, width_, height_, data_);
}

}  // namespace engine
