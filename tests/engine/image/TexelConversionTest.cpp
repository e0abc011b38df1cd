/*
 * Tests the conversion of straight RGBA pixels into premultiplied texels of 8 or 4 bits per
 * channel, and the view that reads such texels back. A table of worked cases fixes the rounding,
 * and a sweep over alpha and colour checks that no colour rises above its alpha. The last test
 * reads hand-written rows through a PixelView to fix the nibble order and the meaning of the
 * stride.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image/PixelView.h"
#include "engine/image/TexelConversion.h"

namespace {

struct Case {
    unsigned char r, g, b, a;  // straight
    unsigned char pr, pg, pb;  // premultiplied, 8 bits
    // Red sits in the top four bits and alpha in the lowest four: 0x8008 is red 8, green 0, blue
    // 0, alpha 8.
    uint16_t packed;           // RGBA4444 of the premultiplied texel
};

// Rounding to nearest at both steps: c * a / 255, then v * 15 / 255.
const Case kCases[] = {
    {255, 255, 255, 255, 255, 255, 255, 0xFFFF}, {0, 0, 0, 0, 0, 0, 0, 0x0000},
    {255, 128, 0, 0, 0, 0, 0, 0x0000},          // invisible colour is dropped
    {255, 0, 0, 128, 128, 0, 0, 0x8008},        // 128 * 15 / 255 = 7.53 -> 8
    {200, 100, 50, 255, 200, 100, 50, 0xC63F},  // 11.76 -> 12, 5.88 -> 6, 2.94 -> 3
    {255, 255, 255, 8, 8, 8, 8, 0x0000},        // 8 * 15 / 255 = 0.47 -> 0
    {255, 255, 255, 9, 9, 9, 9, 0x1111},        // 0.53 -> 1
    {17, 34, 51, 136, 9, 18, 27, 0x1128},       // 0.53 -> 1, 1.06 -> 1, 1.59 -> 2, 8
    {1, 254, 127, 127, 0, 127, 63, 0x0747},
};

// Packs from the rounded 8-bit premultiplied values. In the last row alpha 127 turns 1, 254, 127
// into 0 (0.498), 127 (126.502) and 63 (63.25); times 15 / 255 these and alpha give 0, 7, 4, 7, or
// 0x0747.
TEST(TexelConversion, StraightPixelsArePremultipliedAndRoundedTo4Bits) {
    std::vector<unsigned char> straight;
    for (const Case& c : kCases) straight.insert(straight.end(), {c.r, c.g, c.b, c.a});
    const std::vector<unsigned char> rgba8 = engine::makeTexels(straight, engine::PixelFormat::RGBA8888);
    const std::vector<unsigned char> rgba4 = engine::makeTexels(straight, engine::PixelFormat::RGBA4444);
    ASSERT_EQ(rgba8.size(), straight.size());
    ASSERT_EQ(rgba4.size(), straight.size() / 2);  // half the memory
    for (size_t i = 0; i < sizeof kCases / sizeof kCases[0]; ++i) {
        const Case& c = kCases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(rgba8[i * 4], c.pr);
        EXPECT_EQ(rgba8[i * 4 + 1], c.pg);
        EXPECT_EQ(rgba8[i * 4 + 2], c.pb);
        EXPECT_EQ(rgba8[i * 4 + 3], c.a);
        uint16_t packed;
        // The byte vector need not be aligned for uint16_t, so the value is copied out. It is
        // compared in the machine's own byte order, which means texels are stored as native 16-bit
        // values.
        std::memcpy(&packed, &rgba4[i * 2], 2);
        EXPECT_EQ(packed, c.packed) << std::hex << packed;
    }
}

TEST(TexelConversion, NoPremultipliedChannelExceedsAlphaInEitherFormat) {
    std::vector<unsigned char> straight;
    // All 256 alphas with 52 greens each give 13312 pixels. Red stays at 255, the extreme case,
    // where the premultiplied value equals alpha and any uneven rounding would push it over.
    for (unsigned a = 0; a < 256; ++a)
        for (unsigned c = 0; c < 256; c += 5)
            straight.insert(straight.end(), {255, static_cast<unsigned char>(c), 0, static_cast<unsigned char>(a)});
    for (engine::PixelFormat format : {engine::PixelFormat::RGBA8888, engine::PixelFormat::RGBA4444}) {
        const std::vector<unsigned char> texels = engine::makeTexels(straight, format);
        engine::PixelView view;
        // The view is handed a pointer into `texels`, so the vector has to outlive every read
        // through it.
        view.rgba = texels.data();
        view.width = static_cast<int>(straight.size() / 4);
        view.height = 1;
        view.format = format;
        for (int x = 0; x < view.width; ++x) {
            const engine::Color4B t = view.texel(x, 0);
            // Blending premultiplied texels relies on colour <= alpha; a larger colour could push
            // the sum past full brightness.
            ASSERT_LE(t.r, t.a);
            ASSERT_LE(t.g, t.a);
        }
    }
}

TEST(PixelView, TexelsOfBothFormatsAreReadAcrossAStride) {
    // 2x2 texels in rows of 3 texels' width.
    const uint16_t rows4444[2][3] = {{0x1234, 0xF00F, 0}, {0x0000, 0xABCD, 0}};
    engine::PixelView v4;
    v4.rgba = reinterpret_cast<const unsigned char*>(rows4444);
    v4.width = 2;
    v4.height = 2;
    // The stride counts bytes, not texels: 3 texels of 2 bytes make 6, so texel (1, 1) is at byte
    // 6 + 2 = 8, the value 0xABCD.
    v4.stride = 6;
    v4.format = engine::PixelFormat::RGBA4444;
    // Each 4-bit value is widened by repeating it, which is a multiplication by 17: 1 becomes 0x11
    // and 15 becomes 0xFF, so full intensity stays full.
    EXPECT_EQ(v4.texel(0, 0), engine::Color4B(0x11, 0x22, 0x33, 0x44));
    EXPECT_EQ(v4.texel(1, 0), engine::Color4B(0xFF, 0, 0, 0xFF));
    EXPECT_EQ(v4.texel(1, 1), engine::Color4B(0xAA, 0xBB, 0xCC, 0xDD));
    const unsigned char rows8888[] = {1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 9, 10, 11, 12, 13, 14, 15, 16, 0, 0, 0, 0};
    // No format is set here, so the test also relies on RGBA8888 being the default.
    engine::PixelView v8;
    v8.rgba = rows8888;
    v8.width = 2;
    v8.height = 2;
    v8.stride = 12;
    EXPECT_EQ(v8.texel(1, 1), engine::Color4B(13, 14, 15, 16));
    EXPECT_EQ(v8.rowBytes(), 12);
    // A stride of 0 stands for rows without padding, so the row size comes from the width: 2 * 4 =
    // 8 bytes.
    v8.stride = 0;
    EXPECT_EQ(v8.rowBytes(), 8);
}

}  // namespace
