// The hue transform: the colours it must give, and byte-for-byte agreement of the library's cached pixel
// loop with the rule applied literally, pixel by pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "src/engine_ext/HueShift.h"
#include "tests/engine_ext/LiteralHueShift.h"

namespace {

std::vector<unsigned char> shifted(std::vector<unsigned char> rgba, int hue) {
    HueShiftPixels(rgba.data(), rgba.size() / 4, hue);
    return rgba;
}

TEST(HueShiftTest, KnownColoursTurnAroundTheWheel) {
    const struct {
        unsigned char in[4];
        int hue;
        unsigned char out[4];
    } cases[] = {
        {{255, 0, 0, 255}, 120, {0, 255, 0, 255}},   // red to green
        {{0, 255, 0, 255}, 120, {0, 0, 255, 255}},   // green to blue
        {{0, 0, 255, 255}, 120, {255, 0, 0, 255}},   // blue round to red
        {{255, 0, 0, 255}, -120, {0, 0, 255, 255}},  // backwards
        // The opposite colour; blue ends a hair under 1 and the integer part is taken, so 254.
        {{255, 0, 0, 255}, 180, {0, 255, 254, 255}},
        {{255, 0, 0, 255}, -180, {0, 255, 254, 255}},
        {{255, 255, 0, 128}, 120, {0, 255, 254, 128}},  // alpha is kept
        {{255, 0, 0, 0}, 120, {255, 0, 0, 0}},          // fully transparent pixels are left alone
        {{12, 34, 56, 0}, 77, {12, 34, 56, 0}},
        {{128, 128, 128, 255}, 90, {128, 128, 128, 255}},  // greys have no hue
        {{0, 0, 0, 255}, 90, {0, 0, 0, 255}},
        {{255, 255, 255, 255}, 90, {255, 255, 255, 255}},
        {{200, 30, 60, 255}, 0, {200, 30, 60, 255}},  // no shift, no change
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << ","
                                        << int(c.in[3]) << " by " << c.hue);
        const std::vector<unsigned char> out = shifted({c.in[0], c.in[1], c.in[2], c.in[3]}, c.hue);
        EXPECT_EQ(out, std::vector<unsigned char>(c.out, c.out + 4));
    }
}

TEST(HueShiftTest, ShiftsBeyondATurnLandOnTheLowValueAsTheRuleSays) {
    // The wheel positions wrap once: a shift of 1000 degrees puts every channel past the turn, where the
    // rule gives its low value p. Pure red has p = 0.
    EXPECT_EQ(shifted({255, 0, 0, 255}, 1000), (std::vector<unsigned char>{0, 0, 0, 255}));
    const literal_hue::Rgba expected = literal_hue::shift({180, 90, 40, 255}, 1000);
    EXPECT_EQ(shifted({180, 90, 40, 255}, 1000), (std::vector<unsigned char>{expected.r, expected.g, expected.b, 255}));
}

// Every colour once, in the order r, g, b, with alpha from the colour (never 0) so the pixel loop's
// alpha test sees every value.
std::vector<unsigned char> everyColour(uint32_t step) {
    std::vector<unsigned char> rgba;
    rgba.reserve(size_t(1 << 24) / step * 4 + 4);
    for (uint32_t c = 0; c < (1u << 24); c += step) {
        rgba.push_back(static_cast<unsigned char>(c >> 16));
        rgba.push_back(static_cast<unsigned char>(c >> 8));
        rgba.push_back(static_cast<unsigned char>(c));
        rgba.push_back(static_cast<unsigned char>(1 + (c % 255)));
    }
    return rgba;
}

void expectLiteral(const std::vector<unsigned char>& in, int hue) {
    const std::vector<unsigned char> out = shifted(in, hue);
    size_t mismatches = 0;
    for (size_t i = 0; i < in.size(); i += 4) {
        const literal_hue::Rgba want = literal_hue::shift({in[i], in[i + 1], in[i + 2], in[i + 3]}, hue);
        if (out[i] != want.r || out[i + 1] != want.g || out[i + 2] != want.b || out[i + 3] != want.a) {
            if (++mismatches <= 5)
                ADD_FAILURE() << "hue " << hue << ": " << int(in[i]) << "," << int(in[i + 1]) << "," << int(in[i + 2])
                              << " gave " << int(out[i]) << "," << int(out[i + 1]) << "," << int(out[i + 2])
                              << ", the rule " << int(want.r) << "," << int(want.g) << "," << int(want.b);
        }
    }
    EXPECT_EQ(mismatches, 0u) << "hue " << hue;
}

TEST(HueShiftTest, EveryColourMatchesTheLiteralRuleForTheEndsAndSomeHues) {
    const std::vector<unsigned char> all = everyColour(1);
    for (int hue : {-180, 180, 120, -73}) expectLiteral(all, hue);
}

TEST(HueShiftTest, ADenseSampleMatchesTheLiteralRuleForMoreHues) {
    // Every 13th colour (13 is prime to 256, so every channel value shows in every position) and every
    // colour whose channels are all 0, 1, 127, 128, 254 or 255.
    std::vector<unsigned char> sample = everyColour(13);
    const unsigned char edges[] = {0, 1, 127, 128, 254, 255};
    for (unsigned char r : edges)
        for (unsigned char g : edges)
            for (unsigned char b : edges) sample.insert(sample.end(), {r, g, b, 255});
    for (int hue : {-179, -90, -1, 1, 30, 60, 179, 200, 360, 1000, -1000}) expectLiteral(sample, hue);
}

TEST(HueShiftTest, RepeatedAndCollidingColoursComeOutAsAlone) {
    // A sprite-like run: long runs of a few colours, interleaved with many others that share cache slots.
    std::vector<unsigned char> rgba;
    uint32_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const uint32_t colour = (seed >> 8) % 7 == 0 ? (seed >> 4) & 0xffffff : 0x30a0c0 + ((seed >> 20) & 3);
        const int run = 1 + int((seed >> 28) & 7);
        for (int k = 0; k < run; ++k)
            rgba.insert(rgba.end(), {static_cast<unsigned char>(colour >> 16), static_cast<unsigned char>(colour >> 8),
                                     static_cast<unsigned char>(colour), static_cast<unsigned char>(k == 3 ? 0 : 255)});
    }
    for (int hue : {45, -150}) expectLiteral(rgba, hue);
}

}  // namespace
