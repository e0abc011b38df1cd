#include "engine/image/TexelConversion.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// x / 255 rounded to nearest, for x up to 255 * 255, without a division (exact over that range), so the
// loops below have no branch and vectorise: texture creation is on the main thread's frame.
inline unsigned divide255(unsigned x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

inline unsigned char premultiplied(unsigned channel, unsigned alpha) {
    return static_cast<unsigned char>(divide255(channel * alpha));
}

inline unsigned toNibble(unsigned value) {
    return divide255(value * 15);
}

}  // namespace

// The bit positions of the bytes r, g, b, a of a texel loaded as one native 32-bit word. Whole-word loads
// and stores keep the loops below fast (byte stores next to byte loads defeat the optimiser).
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
constexpr unsigned kR = 0, kG = 8, kB = 16, kA = 24;
#else
constexpr unsigned kR = 24, kG = 16, kB = 8, kA = 0;
#endif

std::vector<unsigned char> makeTexels(std::vector<unsigned char> rgba, PixelFormat format) {
    const size_t texels = rgba.size() / 4;
    unsigned char* p = rgba.data();
    if (format == PixelFormat::RGBA8888) {
        for (size_t i = 0; i < texels; ++i, p += 4) {
            uint32_t w;
            std::memcpy(&w, p, 4);
            const unsigned a = (w >> kA) & 255;
            w = static_cast<uint32_t>(premultiplied((w >> kR) & 255, a)) << kR |
                static_cast<uint32_t>(premultiplied((w >> kG) & 255, a)) << kG |
                static_cast<uint32_t>(premultiplied((w >> kB) & 255, a)) << kB | static_cast<uint32_t>(a) << kA;
            std::memcpy(p, &w, 4);
        }
        return rgba;
    }
    std::vector<unsigned char> packed(texels * 2);
    unsigned char* out = packed.data();
    for (size_t i = 0; i < texels; ++i, p += 4, out += 2) {
        uint32_t w;
        std::memcpy(&w, p, 4);
        const unsigned a = (w >> kA) & 255;
        const uint16_t v = static_cast<uint16_t>(toNibble(premultiplied((w >> kR) & 255, a)) << 12 |
                                                 toNibble(premultiplied((w >> kG) & 255, a)) << 8 |
                                                 toNibble(premultiplied((w >> kB) & 255, a)) << 4 | toNibble(a));
        std::memcpy(out, &v, sizeof v);
    }
    return packed;
}

}  // namespace engine
