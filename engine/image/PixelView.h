#pragma once

#include "engine/base/Geometry.h"
#include "engine/image/PixelFormat.h"

namespace engine {

// Texels a renderer samples: PREMULTIPLIED alpha, rows top to bottom, laid out as `format` says (see
// PixelFormat). The view does not own the bytes.
struct PixelView {
    const unsigned char* rgba = nullptr;  // the first row's texel bytes (of either format)
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next; 0 means width * bytesPerPixel(format)
    PixelFormat format = PixelFormat::RGBA8888;

    int rowBytes() const { return stride > 0 ? stride : width * bytesPerPixel(format); }
    // The texel at (x, y), premultiplied, widened to 8 bits a channel (4-bit channels as v * 17).
    // x and y must lie inside the view.
    Color4B texel(int x, int y) const;
};

}  // namespace engine
