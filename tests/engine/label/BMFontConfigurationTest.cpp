/*
 * Parses small font descriptors held in strings and checks what can be looked up afterwards. A
 * good descriptor must give back its metrics, pages, characters and kerning pairs, a damaged one
 * must fail with a log line and leave the font empty, and text that stops in the middle of a
 * quoted value must still be read.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/label/BMFontConfiguration.h"

namespace {

// Mixes what the parser has to cope with: CRLF line ends, quoted values containing spaces, and an
// unquoted file name. It declares two pages and names both, so characters may refer to page 0 or
// 1.
const std::string kHeader =
    "info face=\"Two Words\" size=10 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=12 base=10 scaleW=64 scaleH=16 pages=2 packed=0\r\n"
    "page id=0 file=\"page zero.png\"\r\n"
    "page id=1 file=one.png\r\n";

TEST(BMFontConfigurationTest, ReadsCommonPagesCharsAndKernings) {
    engine::BMFontConfiguration font;
    // The lines added here end in a bare LF, so both kinds of line end meet in one text.
    ASSERT_TRUE(font.parse(kHeader +
                               "chars count=2\n"
                               "char id=65 x=1 y=2 width=6 height=8 xoffset=-1 yoffset=2 xadvance=7 page=1 chnl=15\n"
                               "char id=20013 x=7 y=0 width=9 height=10 xoffset=0 yoffset=0 xadvance=10 page=0\n"
                               "kernings count=1\n"
                               "kerning first=65 second=20013 amount=-2\n",
                           "two.fnt"));
    EXPECT_EQ(font.getFace(), "Two Words");
    EXPECT_EQ(font.getLineHeight(), 12);
    EXPECT_EQ(font.getBase(), 10);
    ASSERT_EQ(font.getPages().size(), 2u);
    EXPECT_EQ(font.getPages()[0], "page zero.png");
    EXPECT_EQ(font.getPages()[1], "one.png");
    const engine::BMFontChar* a = font.findChar(U'A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 1);
    EXPECT_EQ(a->y, 2);
    EXPECT_EQ(a->width, 6);
    EXPECT_EQ(a->height, 8);
    EXPECT_EQ(a->xOffset, -1);
    EXPECT_EQ(a->yOffset, 2);
    EXPECT_EQ(a->xAdvance, 7);
    EXPECT_EQ(a->page, 1);
    // 0x4E2D is 20013, the id written in decimal in the text above.
    ASSERT_NE(font.findChar(0x4E2D), nullptr);
    EXPECT_EQ(font.findChar(U'B'), nullptr);
    EXPECT_EQ(font.kerning(U'A', 0x4E2D), -2);
    // A pair is ordered: -2 applies to 65 followed by 20013 only, and a pair without an entry
    // gives 0.
    EXPECT_EQ(font.kerning(0x4E2D, U'A'), 0);
}

TEST(BMFontConfigurationTest, RefusesDamagedDescriptorsWithALogLineAndKeepsNothing) {
    // Valid by itself, so a case built on it fails because of the one line it appends.
    const std::string common = "common lineHeight=12 base=10 pages=1\npage id=0 file=a.png\n";
    // Some values sit right at a limit: 1114112 is 0x110000, one past the last Unicode code point,
    // and page id 1 is one past the end when pages=1. The huge coordinate has twenty digits and
    // does not fit in 64 bits.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"no common line", "info face=x\npage id=0 file=a.png\nchar id=65 width=1 height=1\n"},
        {"no page count", "common lineHeight=12 base=10\n"},
        {"too many pages", "common lineHeight=12 pages=100000\n"},
        {"page id beyond the count", "common lineHeight=12 pages=1\npage id=1 file=a.png\n"},
        {"page line before common", "page id=0 file=a.png\ncommon lineHeight=12 pages=1\n"},
        {"char on a page nobody named", "common lineHeight=12 pages=2\npage id=0 file=a.png\nchar id=65 page=1\n"},
        {"negative width", common + "char id=65 width=-3 height=2\n"},
        {"huge coordinate", common + "char id=65 x=99999999999999999999 width=1 height=1\n"},
        {"junk number", common + "char id=6five width=1\n"},
        {"code point beyond unicode", common + "char id=1114112 width=1\n"},
        {"char without id", common + "char x=1 width=1\n"},
        {"kerning without amount", common + "kerning first=65 second=66\n"},
        {"second common line", common + common},
    };
    for (const auto& c : cases) {
        // A new recorder and font for each case, so neither a log line nor data from an earlier
        // case can satisfy the checks.
        engine::LogRecorder recorder;
        engine::BMFontConfiguration font;
        EXPECT_FALSE(font.parse(c.text, "bad.fnt")) << c.name;
        EXPECT_TRUE(recorder.contains("bad.fnt is not a usable font descriptor")) << c.name;
        // Several cases name a.png correctly before the faulty line, so this also shows that what
        // was already read is dropped on failure.
        EXPECT_TRUE(font.getPages().empty()) << c.name;
        EXPECT_EQ(font.getCharCount(), 0u) << c.name;
    }
}

TEST(BMFontConfigurationTest, AnUnterminatedQuoteOrMissingEndOfLineStaysInsideTheText) {
    engine::BMFontConfiguration font;
    // The text ends inside the quotes with no line end, and the value runs up to the last
    // character. A missing base and the absence of any characters are accepted too.
    ASSERT_TRUE(font.parse("common lineHeight=9 pages=1\npage id=0 file=\"open.png", "open.fnt"));
    EXPECT_EQ(font.getPages()[0], "open.png");
    EXPECT_EQ(font.getLineHeight(), 9);
}

}  // namespace
