/*
 * Runs byte strings through engine::decodeUtf8 and compares the code points it returns, for valid
 * text of one to four bytes and for broken input.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/label/Utf8.h"

namespace {

constexpr char32_t R = engine::kReplacementCharacter;

struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
};

// In the rows made only of broken bytes, each byte gives its own replacement: ED A0 80 yields
// three, not one for the group. A valid byte after a broken lead is kept, so E4 41 yields a
// replacement and then A.
TEST(Utf8Test, DecodesWellFormedTextAndReplacesEachBrokenSequenceWithoutReadingPastTheEnd) {
    const Case cases[] = {
        {"ascii", "Hp 12", U"Hp 12"},
        {"two, three and four bytes", "\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80", U"\u00E9\u4E2D\U0001F600"},
        {"stray continuation byte",
         "a\x80"
         "b",
         {U'a', R, U'b'}},
        {"two-byte lead at the end", "a\xC3", {U'a', R}},
        {"three-byte sequence cut short", "\xE4\xB8", {R, R}},
        {"lead followed by a non-continuation",
         "\xE4"
         "A",
         {R, U'A'}},
        {"overlong slash", "\xC0\xAF", {R, R}},
        {"overlong three-byte form", "\xE0\x80\xAF", {R, R, R}},
        {"surrogate half", "\xED\xA0\x80", {R, R, R}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead bytes", "\xF5\xFF", {R, R}},
        {"empty", "", U""},
    };
    // All rows share this one assertion, so the row's name is printed to tell which one failed.
    for (const Case& c : cases) EXPECT_EQ(engine::decodeUtf8(c.bytes), c.expected) << c.name;
}

}  // namespace
