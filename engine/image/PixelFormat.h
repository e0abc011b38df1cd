#pragma once

namespace engine {

// How a texture stores its texels. RGBA8888: 4 bytes a texel (r, g, b, a). RGBA4444: one 16-bit value a
// texel in host order, r << 12 | g << 8 | b << 4 | a, which halves the memory of big sheets.
enum class PixelFormat { RGBA8888, RGBA4444 };

inline int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGBA4444 ? 2 : 4;
}

}  // namespace engine
