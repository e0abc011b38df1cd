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

    // What the decoded file held, before it became RGBA8: whether it had alpha (an alpha channel or a
    // transparent colour) and its bits per colour sample (a palette's colours count as 8). Colour work
    // that only suits some sources asks these. Pictures made in memory say alpha and 8 bits.
    bool hasAlpha() const { return sourceHasAlpha_; }
    int getSourceBitDepth() const { return sourceBitDepth_; }
    void setSourceInfo(bool hasAlpha, int bitDepth) {
        sourceHasAlpha_ = hasAlpha;
        sourceBitDepth_ = bitDepth;
    }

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
    bool sourceHasAlpha_ = true;
    int sourceBitDepth_ = 8;
};

}  // namespace engine
