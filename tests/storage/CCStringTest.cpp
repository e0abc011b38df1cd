/*
 * Checks the number parsers that read from a char cursor and move it past what they used. The
 * tables pair each text with the expected value and the text left over, so a wrong stopping point
 * fails as well as a wrong number.
 */
#include <gtest/gtest.h>

#include <string>

#include "src/storage/tables/CCString.h"

TEST(CCStringTest, GetFloatReadsSignIntegerAndFraction) {
    struct Case {
        const char* text;
        float value;
        const char* rest;
    };
    // "-0.5" needs the sign kept apart from the integer part, which is 0. "abc" gives 0, not the
    // default 9.
    const Case cases[] = {
        {"12.25", 12.25f, ""}, {"-1.5", -1.5f, ""},       {"-0.5", -0.5f, ""},  {".5", 0.5f, ""},
        {"7,8", 7.0f, ",8"},   {" - 3 . 5x", -3.5f, "x"}, {"abc", 0.0f, "abc"}, {"", 0.0f, ""},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        char* cursor = &text[0];
        EXPECT_FLOAT_EQ(CC_StringGetFloat(&cursor, 9.0f), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
}

TEST(CCStringTest, GetIntAndFractionDefaults) {
    struct Case {
        const char* text;
        int value;
        const char* rest;
    };
    // A lone "-" is consumed although the default 3 is returned, while "x1" stays untouched.
    // 99999999999 minus 23 times 2^32 leaves 1215752191.
    const Case cases[] = {{"  42abc", 42, "abc"},
                          {"\t-17", -17, ""},
                          {"- 5", -5, ""},
                          {"x1", 3, "x1"},
                          {"-", 3, ""},
                          // Overlong numbers wrap instead of overflowing.
                          {"99999999999", static_cast<int>(99999999999ull & 0xFFFFFFFFull), ""}};
    for (const Case& c : cases) {
        std::string text = c.text;
        char* cursor = &text[0];
        EXPECT_EQ(CC_StringGetInt(&cursor, 3), c.value) << c.text;
        EXPECT_STREQ(cursor, c.rest) << c.text;
    }
    std::string text = " .x";
    char* cursor = &text[0];
    EXPECT_FLOAT_EQ(CC_StringGetFraction(&cursor, 4.0f), 4.0f);  // a point without digits
    text = "5";
    cursor = &text[0];
    EXPECT_FLOAT_EQ(CC_StringGetFraction(&cursor, 4.0f), 0.0f);  // no point at all
    EXPECT_STREQ(cursor, "5");
    char* null = nullptr;
    EXPECT_EQ(CC_StringGetInt(&null, 6), 6);
    EXPECT_FLOAT_EQ(CC_StringGetFloat(nullptr, 2.0f), 2.0f);
    EXPECT_EQ(CC_StringSkipSymbol(nullptr, ','), 0);
}

TEST(CCStringTest, SkipSymbolStepsOverBlanksAndTheSymbol) {
    std::string text = " \t, x";
    char* cursor = &text[0];
    EXPECT_EQ(CC_StringSkipSymbol(&cursor, ','), 1);
    EXPECT_STREQ(cursor, " x");
    // The blank is skipped even though no comma follows, so a result of 0 can still move the
    // cursor.
    EXPECT_EQ(CC_StringSkipSymbol(&cursor, ','), 0);
    EXPECT_STREQ(cursor, "x");
}
