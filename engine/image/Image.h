#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// An RGBA picture, 8 bits a channel, straight alpha, rows top to bottom. Reads PNG (ImageDecoder reads
// every kind of picture file) and writes PNG (screenshots, fixtures).
class Image {
public:
    Image() = default;
    Image(int width, int height, const Color4B& fill = Color4B(0, 0, 0, 0));
    // Takes over width * height * 4 bytes of RGBA; any other amount gives an empty image.
    Image(int width, int height, std::vector<unsigned char> rgba);

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<unsigned char>& getData() const { return data_; }
    std::vector<unsigned char>& getData() { return data_; }

    // Out-of-range reads give transparent black; out-of-range writes do nothing.
    Color4B getPixel(int x, int y) const;
    void setPixel(int x, int y, const Color4B& color);
    void fill(const Color4B& color);

    bool savePNG(const std::string& path) const;
    // Any PNG, converted to RGBA with the decoder's default size bound (see PngDecoder.h). False, with a
    // log line, and the image left as it was, on failure.
    bool loadPNG(const std::string& path);
    bool loadPNG(const unsigned char* bytes, size_t size);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<unsigned char> data_;
};

}  // namespace engine
