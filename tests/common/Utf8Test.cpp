#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "src/common/Utf8.h"

namespace {

// "\xC3\xA9" is a two-byte character, "\xE4\xB8\xAD" a three-byte one.
const char* const kThreeTwoByte = "\xC3\xA9\xC3\xA8\xC3\xAA";
const char* const kMixed =
    "ab\xE4\xB8\xAD"
    "c";

TEST(Utf8, LengthAndWidth) {
    EXPECT_EQ(utf8_length(nullptr), 0);
    EXPECT_EQ(utf8_length(""), 0);
    EXPECT_EQ(utf8_length("abc"), 3);
    EXPECT_EQ(utf8_length(kThreeTwoByte), 3);
    EXPECT_EQ(utf8_length(kMixed), 4);
    EXPECT_EQ(utf8_length("\x80\xBF"), 2);  // stray continuation bytes count one each
    EXPECT_EQ(utf8_length("\xFE\xFF"), 2);
    EXPECT_EQ(utf8_length("\xFC\x80\x80\x80\x80\x80"
                          "a"),
              2);

    EXPECT_EQ(utf8_width_str(nullptr, 3), 0);
    EXPECT_EQ(utf8_width_str("abc\xE4\xB8\xAD", 3), 6);  // 1 + 1 + 1 + 3
    EXPECT_EQ(utf8_width_str(kThreeTwoByte, 2), 6);
    EXPECT_EQ(utf8_width_str("ab", 1), 0);
}

TEST(Utf8, LimitLength) {
    struct Case {
        const char* text;
        int limit;
        int bytes;
    } cases[] = {
        {nullptr, 5, 0},
        {"abcdef", 0, 0},
        {"abcdef", 3, 3},
        {"abc", 10, 3},
        {"a\xC3\xA9"
         "b",
         2, 3},  // width 1 is below 2, so the wide character is taken: width 3
        {"a\xC3\xA9"
         "b",
         1, 1},
        {kThreeTwoByte, 4, 4},
        {kThreeTwoByte, 5, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8_limit_length(c.text, c.limit), c.bytes) << (c.text ? c.text : "(null)") << " " << c.limit;
}

TEST(Utf8, Substr) {
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 1, 2), "\xC3\xA8\xC3\xAA");
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 1, 10), "\xC3\xA8\xC3\xAA");
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 0, -1), kThreeTwoByte);
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 2, -1), "\xC3\xAA");
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 5, 1), "");
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 3, 1), "");
    EXPECT_EQ(utf8_substr(kThreeTwoByte, -1, 2), "");
    EXPECT_EQ(utf8_substr(kThreeTwoByte, 0, 0), "");
    EXPECT_EQ(utf8_substr(kMixed, 2, 1), "\xE4\xB8\xAD");
    EXPECT_EQ(utf8_substr(nullptr, 0, 3), "");
}

// A last lead byte that promises more bytes than remain: every function stops at the zero.
// The text sits in a buffer of exactly its size, so a read past the zero is caught by ASan.
TEST(Utf8, TruncatedLastCharacterStaysInsideTheText) {
    const char source[] = "a\xF0\x9F";  // a four-byte lead with one continuation byte left
    std::unique_ptr<char[]> text(new char[sizeof source]);
    memcpy(text.get(), source, sizeof source);

    EXPECT_EQ(utf8_length(text.get()), 2);
    EXPECT_EQ(utf8_width_str(text.get(), 2), 3);
    EXPECT_EQ(utf8_limit_length(text.get(), 10), 3);
    EXPECT_EQ(utf8_substr(text.get(), 1, 1), "\xF0\x9F");
    EXPECT_EQ(utf8_substr(text.get(), 0, -1), source);
    EXPECT_EQ(utf8_substr(text.get(), 2, 1), "");
}

}  // namespace
