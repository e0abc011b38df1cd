/*
 * Checks the text forms {x,y} and {{x,y},{w,h}} that the plist geometry parsers accept, and that a
 * refused text returns false without touching the caller's value.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/plist/PlistGeometry.h"

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

TEST(PlistGeometry, ReadsPointsSizesAndRectangles) {
    Vec2 p;
    ASSERT_TRUE(engine::parsePlistPoint("{3,-4.5}", p));
    EXPECT_EQ(p, Vec2(3, -4.5f));
    ASSERT_TRUE(engine::parsePlistPoint(" { 1 , 2 } ", p));
    EXPECT_EQ(p, Vec2(1, 2));
    Size s;
    ASSERT_TRUE(engine::parsePlistSize("{64,32}", s));
    EXPECT_EQ(s, Size(64, 32));
    Rect r;
    ASSERT_TRUE(engine::parsePlistRect("{{2,4},{16,8}}", r));
    EXPECT_EQ(r, Rect(2, 4, 16, 8));
    ASSERT_TRUE(engine::parsePlistRect("{ {0.5, 1e1} , {3,4} }", r));
    EXPECT_EQ(r, Rect(0.5f, 10, 3, 4));
}

TEST(PlistGeometry, RefusesAnythingElseAndLeavesTheResultAlone) {
    const char* points[] = {"",       "{}",    "{1}",      "{1,2",    "1,2",          "{1,2,3}",
                            "{1,2}x", "{a,b}", "{1e99,2}", "{nan,1}", "{{1,2},{3,4}}"};
    for (const char* text : points) {
        SCOPED_TRACE(text);
        // The 7s appear in none of the texts, so a parser that stored the 1 of "{1,2" before
        // noticing the missing brace would be caught below.
        Vec2 p(7, 7);
        EXPECT_FALSE(engine::parsePlistPoint(text, p));
        EXPECT_EQ(p, Vec2(7, 7));
    }
    const char* rects[] = {
        "", "{1,2}", "{{1,2},{3}}", "{{1,2},{3,4}", "{{1,2}{3,4}}", "{{1,2},{3,4}},", "{{1,2},{inf,4}}"};
    for (const char* text : rects) {
        SCOPED_TRACE(text);
        Rect r(7, 7, 7, 7);
        EXPECT_FALSE(engine::parsePlistRect(text, r));
        EXPECT_EQ(r, Rect(7, 7, 7, 7));
    }
    Vec2 p(7, 7);
    // The explicit length of 6 keeps the trailing NUL in the string; built from the literal alone
    // it would end after five characters and be a valid point.
    EXPECT_FALSE(engine::parsePlistPoint(std::string("{1,2}\0", 6), p));  // a NUL is no end
}

}  // namespace
