#include "engine/image/TexelConversion.h"

#include <cstdint>
#include <cstring>

namespace engine {

namespace {

unsigned char premultiplied(unsigned channel, unsigned alpha) {
    return static_cast<unsigned char>((channel * alpha + 127) / 255);
}

unsigned toNibble(unsigned value) {
    return (value * 15 + 127) / 255;
}

}  // namespace

std::vector<unsigned char> makeTexels(std::vector<unsigned char> rgba, PixelFormat format) {
    const size_t texels = rgba.size() / 4;
    for (size_t i = 0; i < texels; ++i) {
        unsigned char* p = &rgba[i * 4];
        const unsigned a = p[3];
        if (a == 255) continue;
        p[0] = premultiplied(p[0], a);
        p[1] = premultiplied(p[1], a);
        p[2] = premultiplied(p[2], a);
    }
    if (format == PixelFormat::RGBA8888) return rgba;
    std::vector<unsigned char> packed(texels * 2);
    for (size_t i = 0; i < texels; ++i) {
        const unsigned char* p = &rgba[i * 4];
        const uint16_t v = static_cast<uint16_t>(toNibble(p[0]) << 12 | toNibble(p[1]) << 8 | toNibble(p[2]) << 4 |
                                                 toNibble(p[3]));
        std::memcpy(&packed[i * 2], &v, sizeof v);
    }
    return packed;
}

}  // namespace engine
