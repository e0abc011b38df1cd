/*
 * Holds pixels as one tightly packed RGBA buffer, four bytes a pixel, and moves them to and from
 * PNG. Pixel access and saving rely on the buffer having exactly width * height * 4 bytes, so code
 * that resizes it through getData breaks them. Loading hands the file's bytes to decodePng, while
 * saving uses libpng's simplified write interface directly.
 */
#include "engine/image/Image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/base/Log.h"
#include "engine/image/ImageDecoder.h"
#include "engine/image/PngDecoder.h"

namespace engine {

namespace {

// Reads in chunks until fread returns 0, then asks ferror whether that was the end or an error.
// `out` is replaced only on success.
bool readFile(const std::string& path, std::vector<unsigned char>& out) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
    const bool ok = !std::ferror(file);
    std::fclose(file);
    if (ok) out.swap(bytes);
    return ok;
}

}  // namespace

Image::Image(int width, int height, const Color4B& fill)
    : width_(width > 0 ? width : 0), height_(height > 0 ? height : 0) {
    // Negative sides have become 0 by now; the cast makes the product size_t, not int.
    data_.resize(static_cast<size_t>(width_) * height_ * 4);
    this->fill(fill);
}

Image::Image(int width, int height, std::vector<unsigned char> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return;
    width_ = width;
    height_ = height;
    data_ = std::move(rgba);
}

Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B(0, 0, 0, 0);
    // Rows follow each other without padding: in an image 10 wide, x 3, y 2 starts at byte (2 * 10
    // + 3) * 4 = 92.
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
    // Written as i + 3 < size because size - 3 would wrap around on an empty buffer.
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
    // libpng requires the structure to be zeroed, with the version set, before use.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    // The 0 says the samples are already 8 bits; the positive stride of width * 4 means rows run
    // top to bottom.
    if (!png_image_write_to_file(&image, path.c_str(), 0, data_.data(), width_ * 4, nullptr)) {
        log("Image::savePNG: %s: %s", path.c_str(), image.message);
        png_image_free(&image);
        return false;
    }
    return true;
}

bool Image::loadPNG(const std::string& path) {
    std::vector<unsigned char> bytes;
    if (!readFile(path, bytes)) {
        log("image: cannot read %s", path.c_str());
        return false;
    }
    return decodePng(bytes.data(), bytes.size(), ImageDecoder::kDefaultMaxBytes, path, *this);
}

bool Image::loadPNG(const unsigned char* bytes, size_t size) {
    return decodePng(bytes, size, ImageDecoder::kDefaultMaxBytes, "PNG in memory", *this);
}

}  // namespace engine
