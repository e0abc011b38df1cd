/*
 * Tests the in-place scrambling of a file's first three bytes, its inverse, and the recognition of
 * a scrambled PNG. The key is asked for at run time, so the tests hold for any value it may have.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/image/WdpCodec.h"

namespace {

TEST(WdpCodec, TheHeadIsRestoredByTheKeyAndTheRestIsKept) {
    const unsigned k = engine::wdpKey();
    std::vector<unsigned char> stored;
    for (unsigned v = 0; v < 256; ++v) stored.push_back(static_cast<unsigned char>(v));
    // Each of the three head bytes runs through all 256 values, since 255 - first and first * 7 (7
    // is odd) are one-to-one modulo 256. That covers every wrap-around.
    for (unsigned first = 0; first < 256; ++first) {
        stored[0] = static_cast<unsigned char>(first);
        stored[1] = static_cast<unsigned char>(255 - first);
        stored[2] = static_cast<unsigned char>(first * 7);
        std::vector<unsigned char> restored = stored;
        engine::unscrambleWdp(restored.data(), restored.size());
        // The position is subtracted and the key added, modulo 256: a stored 5 at index 2 becomes
        // 3 + k.
        for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(restored[i], static_cast<unsigned char>(stored[i] - i + k));
        EXPECT_TRUE(std::equal(restored.begin() + 3, restored.end(), stored.begin() + 3));
        engine::scrambleWdp(restored.data(), restored.size());
        EXPECT_EQ(restored, stored);
    }
}

TEST(WdpCodec, FilesShorterThanTheHeadAreScrambledWhole) {
    // Size 0 must be accepted with nothing to change, and size 3 is exactly the head with no tail
    // behind it.
    for (size_t size = 0; size <= 3; ++size) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> bytes(size, 0x89);
        std::vector<unsigned char> original = bytes;
        engine::scrambleWdp(bytes.data(), bytes.size());
        for (size_t i = 0; i < size; ++i) EXPECT_EQ(bytes[i], static_cast<unsigned char>(0x89 + i - engine::wdpKey()));
        engine::unscrambleWdp(bytes.data(), bytes.size());
        EXPECT_EQ(bytes, original);
        // By now the bytes are restored, and a few 0x89 bytes are too little to be recognised as a
        // scrambled picture.
        EXPECT_FALSE(engine::isWdp(bytes.data(), bytes.size()));
    }
}

TEST(WdpCodec, AScrambledPngIsRecognisedAndAPlainOneIsNot) {
    std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0};
    EXPECT_FALSE(engine::isWdp(png.data(), png.size()));
    engine::scrambleWdp(png.data(), png.size());
    EXPECT_TRUE(engine::isWdp(png.data(), png.size()));
}

}  // namespace
