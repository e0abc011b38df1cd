/*
 * Reads one texel out of a packed buffer and returns it as four 8-bit channels, whichever format
 * it is stored in.
 */
#include "engine/image/PixelView.h"

#include <cstdint>
#include <cstring>

namespace engine {

Color4B PixelView::texel(int x, int y) const {
    const unsigned char* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(rowBytes());
    if (format == PixelFormat::RGBA4444) {
        uint16_t v;
        // Copied rather than read through a cast pointer, since the row address need not be
        // aligned for 16 bits.
        std::memcpy(&v, row + static_cast<size_t>(x) * 2, sizeof v);
        // 17 is 255 / 15, so 15 becomes 255 and 10 becomes 170.
        auto widen = [](unsigned nibble) { return static_cast<unsigned char>(nibble * 17); };
        return Color4B(widen(v >> 12), widen((v >> 8) & 15), widen((v >> 4) & 15), widen(v & 15));
    }
    const unsigned char* p = row + static_cast<size_t>(x) * 4;
    return Color4B(p[0], p[1], p[2], p[3]);
}

}  // namespace engine
