/*
 * Combines runs of source pixels with the target under a blend function. The function is first
 * sorted into a kind, along with whether the shader must premultiply its output, and the span is
 * then handed to the loop for that kind. The loops don't check that flag, so the source has to be
 * in the expected form before it is applied.
 */
#include "engine/render/SpanBlend.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// The weight is on a scale of 0 to 255, standing for 0 to 1. The colour factors read the channel
// being blended, so for channel 3 they give the alpha.
unsigned factorValue(BlendFactor factor, int channel, const unsigned char* s, const unsigned char* d) {
    switch (factor) {
        case BlendFactor::Zero:
            return 0;
        case BlendFactor::One:
            return 255;
        case BlendFactor::SrcAlpha:
            return s[3];
        case BlendFactor::OneMinusSrcAlpha:
            return 255u - s[3];
        case BlendFactor::DstColor:
            return d[channel];
        case BlendFactor::OneMinusDstColor:
            return 255u - d[channel];
        case BlendFactor::SrcColor:
            return s[channel];
        case BlendFactor::OneMinusSrcColor:
            return 255u - s[channel];
        case BlendFactor::DstAlpha:
            return d[3];
        case BlendFactor::OneMinusDstAlpha:
            return 255u - d[3];
    }
    return 0;
}

// out = min(255, s + d * (1 - sa)) per channel; a premultiplied source with no alpha but some colour
// adds light, and a source whose colour exceeds its alpha saturates rather than wraps.
inline void blendOverPixel(unsigned char* d, const unsigned char* s) {
    // Source red 100 at alpha 128 over red 200 keeps 127 / 255 of the target: 200 * 127 / 255
    // rounds to 100, and the sum is 200.
    const unsigned keep = 255u - s[3];
    for (int c = 0; c < 4; ++c) d[c] = static_cast<unsigned char>(std::min(255u, s[c] + div255(d[c] * keep)));
}

void blendOver(unsigned char* d, const unsigned char* s, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the same arithmetic in 16-bit lanes: t = d * keep + 128,
    // (t + (t >> 8)) >> 8 stays below 65536, so the lanes never carry into each other.
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    for (; i + 4 <= count; i += 4) {
        const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
        const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
        __m128i alpha = _mm_srli_epi32(src, 24);
        // Copies each alpha into both 16-bit halves of its pixel. Unpacking the result with itself
        // below then gives all four channels of a pixel the same weight.
        alpha = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
        const __m128i keep = _mm_sub_epi16(full, alpha);
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(dst, zero), _mm_unpacklo_epi32(keep, keep));
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(dst, zero), _mm_unpackhi_epi32(keep, keep));
        lo = _mm_add_epi16(lo, half);
        hi = _mm_add_epi16(hi, half);
        lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
        // The saturating add does the work of the scalar min, so both paths give the same bytes.
        const __m128i out = _mm_adds_epu8(src, _mm_packus_epi16(lo, hi));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4), out);
    }
#endif
    for (; i < count; ++i) blendOverPixel(d + i * 4, s + i * 4);
}

// Alpha is added like the colours, and each channel stops at 255: 200 + 100 gives 255, not 44.
void blendAdd(unsigned char* d, const unsigned char* s, int count) {
    for (int i = 0; i < count * 4; ++i) d[i] = static_cast<unsigned char>(std::min(255u, unsigned(s[i]) + d[i]));
}

// With a SrcAlpha source, colour 255 at alpha 128 contributes 128, while the alpha itself
// contributes 128 in full; weighted like the colours it would drop to 64.
void blendGeneral(unsigned char* d, const unsigned char* s, int count, const BlendFunc& blend) {
    for (int i = 0; i < count; ++i, d += 4, s += 4) {
        unsigned char out[4];
        for (int c = 0; c < 4; ++c) {
            // SrcAlpha weighs the colour channels only, so a straight source lands premultiplied.
            const unsigned fs = (c == 3 && blend.src == BlendFactor::SrcAlpha) ? 255u : factorValue(blend.src, c, s, d);
            const unsigned fd = factorValue(blend.dst, c, s, d);
            // Two products of up to 255 each can add up to 510, hence the clamp before narrowing
            // to a byte.
            out[c] = static_cast<unsigned char>(std::min(255u, div255(s[c] * fs) + div255(d[c] * fd)));
        }
        std::memcpy(d, out, 4);
    }
}

}  // namespace

SpanBlend SpanBlend::of(const BlendFunc& func) {
    SpanBlend blend;
    blend.func = func;
    if (func == kBlendPremultiplied) {
        blend.kind = Kind::Over;
    } else if (func == kBlendStraight) {
        // Multiplying the source by its alpha beforehand leaves the same sum as the premultiplied
        // blend, so one loop serves both.
        blend.kind = Kind::Over;
        blend.premultiplySource = true;
    } else if (func == kBlendAdditive) {
        blend.kind = Kind::Add;
        blend.premultiplySource = true;
    } else if (func == BlendFunc{BlendFactor::One, BlendFactor::One}) {
        blend.kind = Kind::Add;
    } else {
        // The source stays as it is here, since the general loop applies the source factor itself;
        // premultiplying as well would count a SrcAlpha factor twice.
        blend.kind = Kind::General;
    }
    return blend;
}

void SpanBlend::apply(unsigned char* d, const unsigned char* s, int count) const {
    switch (kind) {
        case Kind::Over:
            blendOver(d, s, count);
            break;
        case Kind::Add:
            blendAdd(d, s, count);
            break;
        case Kind::General:
            blendGeneral(d, s, count, func);
            break;
    }
}

}  // namespace engine
