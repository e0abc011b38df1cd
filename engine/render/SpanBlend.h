#pragma once

#include "engine/nodes/DrawContext.h"

namespace engine {

// x / 255 rounded to nearest, exact for 0..65535.
inline unsigned div255(unsigned x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// How a run of shaded source pixels lands on a premultiplied RGBA8 target: out = s * src + d * dst
// per channel, each product rounded to the nearest 1/255 and the sum clamped to 255. A SrcAlpha source
// factor weighs the colour channels only. The common blends take arithmetic shortcuts with the same
// results: premultiplied over, and straight over and additive as a premultiplied source (which the
// shader makes) over or added.
struct SpanBlend {
    enum class Kind {
        Over,     // out = s + d * (1 - sa)
        Add,      // out = s + d
        General,  // the factors, evaluated per pixel
    };
    Kind kind = Kind::Over;
    // The source must be premultiplied by its alpha before it is blended (straight sources).
    bool premultiplySource = false;
    BlendFunc func = kBlendPremultiplied;

    static SpanBlend of(const BlendFunc& func);
    // `count` pixels of source `s` onto target `d`, 4 bytes each.
    void apply(unsigned char* d, const unsigned char* s, int count) const;
};

}  // namespace engine
