/*
 * Checks layoutText with invented metrics, so no font is loaded and the expected positions can be
 * worked out by hand. The helper even() builds the metrics for a text, layoutText places the
 * characters, and linesOf() turns the placements back into lines of text for comparison. Positions
 * have y pointing up, so later lines have smaller baselines.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/label/TextLayout.h"

namespace {

using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

// Every character 10 units wide without kerning; lines 20 high with the baseline 15 below their top.
engine::LayoutMetrics even(const std::u32string& text, float kerning = 0.0f) {
    // Both arrays need one entry per character of the text, newlines included; the last test shows
    // what happens when they differ in length.
    engine::LayoutMetrics metrics;
    metrics.advances.assign(text.size(), 10.0f);
    metrics.kernings.assign(text.size(), kerning);
    metrics.lineHeight = 20.0f;
    metrics.ascent = 15.0f;
    return metrics;
}

// The characters of each line, as text, from the layout's placements (lines told apart by baseline).
std::vector<std::u32string> linesOf(const std::u32string& text, const engine::TextLayoutResult& layout) {
    std::vector<std::u32string> lines;
    // Higher than baselines these tests produce, so the first character opens the first line.
    // Comparing floats exactly works because the characters of a line share one pen height.
    float baseline = 1e9f;
    for (const engine::PlacedCharacter& placed : layout.characters) {
        if (placed.pen.y != baseline) {
            lines.emplace_back();
            baseline = placed.pen.y;
        }
        // The index refers to the original text, so newlines and dropped spaces, which are not
        // placed, are missing from the result.
        lines.back().push_back(text[placed.index]);
    }
    return lines;
}

TEST(TextLayoutTest, BreaksLinesAtSpacesNewlinesAndInsideWordsOrCjkTextThatCannotFit) {
    // Lines and lineCount are separate because an empty line places no character: "a\n\nb\n" shows
    // two lines of text but counts four, the last one after the final newline.
    struct Case {
        const char* name;
        std::u32string text;
        float width;
        std::vector<std::u32string> lines;
        size_t lineCount;
    };
    const Case cases[] = {
        {"no width: one line per newline", U"ab cd\nef", 0, {U"ab cd", U"ef"}, 2},
        {"breaks before the word that crosses", U"ab cd ef", 50, {U"ab cd", U"ef"}, 2},
        {"spaces at the break are dropped", U"ab   cd", 30, {U"ab", U"cd"}, 2},
        {"a word wider than the line is cut", U"abcdefg", 30, {U"abc", U"def", U"g"}, 3},
        {"cjk breaks between characters", U"\u4E2D\u6587\u5B57\u4E2D", 30, {U"\u4E2D\u6587\u5B57", U"\u4E2D"}, 2},
        {"latin then cjk", U"ab\u4E2D\u6587", 30, {U"ab\u4E2D", U"\u6587"}, 2},
        {"empty lines count", U"a\n\nb\n", 0, {U"a", U"b"}, 4},
        {"exact fit stays on the line", U"abc", 30, {U"abc"}, 1},
    };
    // At 10 units a character, "ab cd" fills a width of 50 exactly, so "ef" moves down. A width of
    // 0 turns wrapping off.
    for (const Case& c : cases) {
        const auto layout = engine::layoutText(c.text, even(c.text), engine::Size(c.width, 0), TextHAlignment::Left,
                                               TextVAlignment::Top);
        EXPECT_EQ(linesOf(c.text, layout), c.lines) << c.name;
        EXPECT_EQ(layout.lineCount, c.lineCount) << c.name;
        // The box has no height here, so the content height follows the number of lines.
        EXPECT_EQ(layout.contentSize.height, 20.0f * static_cast<float>(c.lineCount)) << c.name;
    }
}

TEST(TextLayoutTest, AlignsEachLineInTheBoxAndTheBlockVertically) {
    const std::u32string text = U"abcd\nab";
    // The lines are 40 and 20 wide. Centred, they start at (100 - 40) / 2 = 30 and (100 - 20) / 2
    // = 40; the 40-high block has its top at 70, which puts the baselines at 70 - 15 = 55 and 35.
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        Vec2 first, second;  // pens of the first character of each line
    };
    // Box 100 x 100; the block of two lines is 40 high.
    const Case cases[] = {
        {TextHAlignment::Left, TextVAlignment::Top, Vec2(0, 85), Vec2(0, 65)},
        {TextHAlignment::Center, TextVAlignment::Center, Vec2(30, 55), Vec2(40, 35)},
        {TextHAlignment::Right, TextVAlignment::Bottom, Vec2(60, 25), Vec2(80, 5)},
    };
    for (const Case& c : cases) {
        const auto layout = engine::layoutText(text, even(text), engine::Size(100, 100), c.h, c.v);
        // Six placements for seven characters, since the newline is not placed; index 4 is
        // therefore the first character of the second line.
        ASSERT_EQ(layout.characters.size(), 6u);
        EXPECT_EQ(layout.characters[0].pen, c.first) << static_cast<int>(c.h);
        EXPECT_EQ(layout.characters[4].pen, c.second) << static_cast<int>(c.h);
        EXPECT_EQ(layout.contentSize, engine::Size(100, 100));
    }
    // Without a box the size follows the text.
    const auto free = engine::layoutText(text, even(text), engine::Size(), TextHAlignment::Right, TextVAlignment::Top);
    // The widest line gives 40 and two lines give 40. Right alignment then works against that
    // width, so the shorter line starts at 40 - 20 = 20.
    EXPECT_EQ(free.contentSize, engine::Size(40, 40));
    EXPECT_EQ(free.characters[4].pen, Vec2(20, 5));
}

TEST(TextLayoutTest, KerningMovesTheFollowingCharacterButNeverTheFirstOfALine) {
    const std::u32string text = U"ab\ncd";
    const auto layout =
        engine::layoutText(text, even(text, -2.0f), engine::Size(), TextHAlignment::Left, TextVAlignment::Top);
    // The kerning of -2 is set for all the characters, including the first of each line, where the
    // layout has to ignore it.
    ASSERT_EQ(layout.characters.size(), 4u);
    EXPECT_EQ(layout.characters[0].pen.x, 0.0f);
    // The second character starts at 10 - 2 = 8, and with its own 10 the line ends at 18.
    EXPECT_EQ(layout.characters[1].pen.x, 8.0f);
    EXPECT_EQ(layout.characters[2].pen.x, 0.0f);  // "c" starts its line
    EXPECT_EQ(layout.contentSize.width, 18.0f);
}

TEST(TextLayoutTest, MetricsThatDoNotMatchTheTextGiveAnEmptyLayout) {
    // Metrics for two characters go with a text of three, and the layout comes back empty instead
    // of placing part of the text.
    engine::LayoutMetrics metrics = even(U"ab");
    const auto layout = engine::layoutText(U"abc", metrics, engine::Size(), TextHAlignment::Left, TextVAlignment::Top);
    EXPECT_TRUE(layout.characters.empty());
    EXPECT_EQ(layout.lineCount, 0u);
}

}  // namespace
