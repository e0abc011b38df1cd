/*
 * Checks Base64 encoding and decoding with fixed vectors, with text that breaks off early and with
 * random round trips. Two small helpers turn the engine's byte buffers into strings, so the tests
 * can compare whole values. Decoding reports no error: it stops at the first character it cannot
 * use and returns how many it took.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/Base64.h"

namespace {

// The count of characters taken is passed on only when the caller gives a pointer for it.
std::string decoded(const std::string& text, size_t* taken = nullptr) {
    std::vector<unsigned char> out;
    const size_t n = engine::base64Decode(text.data(), text.size(), out);
    if (taken) *taken = n;
    return std::string(out.begin(), out.end());
}

std::string encoded(const std::string& bytes) {
    return engine::base64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// The test vectors of RFC 4648, section 10, both ways.
TEST(Base64Test, StandardVectors) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, text] : vectors) {
        EXPECT_EQ(encoded(plain), text);
        EXPECT_EQ(decoded(text), plain);
    }
    // These 24 bits split into the values 62, 63, 62, 63, which covers the last two characters of
    // the alphabet.
    EXPECT_EQ(encoded(std::string("\xFB\xFF\xBF", 3)), "+/+/");
}

TEST(Base64Test, DecodingStopsAtPaddingOrAForeignCharacter) {
    size_t taken = 0;
    EXPECT_EQ(decoded("Zm9v YmFy", &taken), "foo");  // a space ends the text
    EXPECT_EQ(taken, 4u);
    // The padding sign ends the text and is not counted: "Zm8" was taken, and the valid group
    // after it is ignored.
    EXPECT_EQ(decoded("Zm8=Zm9v", &taken), "fo");
    EXPECT_EQ(taken, 3u);
    EXPECT_EQ(decoded("Zm9vY"), "foo");    // a lone last character gives nothing
    EXPECT_EQ(decoded("Zm9vYg"), "foob");  // two give one byte, without padding too
    EXPECT_EQ(decoded("-Zm9v"), "");
    EXPECT_EQ(decoded(std::string("Zm\0v", 4), &taken), "f");  // a zero byte ends it as well
    EXPECT_EQ(taken, 2u);
}

TEST(Base64Test, RandomBytesComeBackWhole) {
    std::mt19937 random(4648);
    // The sizes cover an empty input and all three remainders of a division by 3. Each started
    // group of three bytes gives four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    for (size_t size = 0; size < 300; ++size) {
        std::string bytes(size, '\0');
        for (char& c : bytes) c = static_cast<char>(random());
        const std::string text = encoded(bytes);
        EXPECT_EQ(text.size(), (size + 2) / 3 * 4);
        EXPECT_EQ(decoded(text), bytes) << size;
    }
}

}  // namespace
