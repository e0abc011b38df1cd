/*
 * Turns one 8-bit RGBA pixel into hue, saturation and lightness, adds a whole number of degrees to
 * the hue and converts back. `shift` runs the whole path, using `limit` to clamp, `channel` to
 * rebuild one colour and `toByte` to return to 8 bits.
 */
#pragma once

#include <cstdint>

// The hue rotation step by step as its rules state them, one pixel at a time, with no table or cache: the
// reference the library's transform must match byte for byte.
namespace literal_hue {

struct Rgba {
    uint8_t r, g, b, a;
};

inline float limit(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

inline float channel(float p, float q, float t) {
    // One turn at most is added or taken away, so t has to lie between -1 and 2 to land in 0..1.
    if (t < 0) t = t + 1;
    if (t > 1) t = t - 1;
    if (6 * t < 1) return p + (q - p) * 6 * t;
    if (2 * t < 1) return q;
    if (3 * t < 2) return p + (q - p) * (2.0f / 3.0f - t) * 6;
    return p;
}

inline uint8_t toByte(float value) {
    const float v = value * 255;
    if (v > 255) return 255;
    if (v < 0) return 0;
    // The cast cuts the fraction off instead of rounding: 0.5 gives 127.5 and so 127.
    return static_cast<uint8_t>(v);
}

inline Rgba shift(Rgba in, int hueShift) {
    if (in.a == 0) return in;
    const float r = in.r / 255.0f, g = in.g / 255.0f, b = in.b / 255.0f;
    float M = r;
    if (g > M) M = g;
    if (b > M) M = b;
    float m = r;
    if (g < m) m = g;
    if (b < m) m = b;

    float H;
    // Grey has no hue, and the divisions below would be by zero.
    if (M == m) {
        H = 0;
    } else if (M == r) {
        H = 60 * (g - b) / (M - m);
        // Keeps the hue positive: red 1, green 0, blue 0.2 gives -12, which becomes 348.
        if (g < b) H = H + 360;
    } else if (M == g) {
        H = 60 * (b - r) / (M - m) + 120;
    } else {
        H = 60 * (r - g) / (M - m) + 240;
    }
    float L = (M + m) / 2;
    float S;
    if (L == 0 || M == m)
        S = 0;
    else if (L <= 0.5f)
        S = (M - m) / (M + m);
    else
        S = (M - m) / (2 - (M + m));

    H = limit(H, 0, 360);
    float sPercent = limit(S * 100, 0, 100);
    float lPercent = limit(L * 100, 0, 100);
    S = sPercent / 100;
    L = lPercent / 100;

    const double shifted = static_cast<double>(H) + hueShift;
    const float H2 = static_cast<float>(shifted);

    float outR, outG, outB;
    if (S == 0) {
        outR = outG = outB = L;
    } else {
        const float q = L < 0.5f ? L * (1 + S) : L + S - L * S;
        const float p = 2 * L - q;
        outR = channel(p, q, H2 / 360 + 1.0f / 3.0f);
        outG = channel(p, q, H2 / 360);
        outB = channel(p, q, H2 / 360 - 1.0f / 3.0f);
    }
    return {toByte(outR), toByte(outG), toByte(outB), in.a};
}

}  // namespace literal_hue
