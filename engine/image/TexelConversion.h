#pragma once

#include <cstddef>
#include <vector>

#include "engine/image/PixelFormat.h"

namespace engine {

// The one place where straight-alpha RGBA8 pixels become texels: each colour channel is multiplied by
// alpha (c * a / 255, rounded to nearest), then, for RGBA4444, every channel is rounded to 4 bits
// (v * 15 / 255, to nearest; premultiplied colour never exceeds alpha, before or after rounding).
// `rgba` holds width * height * 4 bytes; it is converted in place and, for RGBA8888, moved into the
// result.
std::vector<unsigned char> makeTexels(std::vector<unsigned char> rgba, PixelFormat format);

}  // namespace engine
