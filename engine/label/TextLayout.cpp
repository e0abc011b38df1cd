/*
 * Places text in two passes: breakLines cuts it into index ranges, then layoutText measures each
 * range, sizes the box and gives each remaining character a pen position. Both passes take their
 * steps from the same metrics, indexed by code point, so a line's measured width agrees with where
 * its characters land.
 */
#include "engine/label/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Line {
    size_t begin = 0;
    size_t end = 0;  // exclusive, without the spaces the line ends in
};

bool isSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

// Scripts written without spaces between words: a line may break before or after any of their characters.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

float stepOf(const LayoutMetrics& metrics, size_t i, size_t lineBegin) {
    // The first character of a line ignores its kerning, since the character it pairs with is on
    // the line before.
    return (i > lineBegin ? metrics.kernings[i] : 0.0f) + metrics.advances[i];
}

std::vector<Line> breakLines(const std::u32string& text, const LayoutMetrics& metrics, float maxWidth) {
    std::vector<Line> lines;
    const size_t n = text.size();
    size_t i = 0;
    bool wrapped = false;
    for (;;) {
        // A wrapped line does not start with the spaces it was broken at.
        if (wrapped)
            while (i < n && isSpace(text[i])) ++i;
        Line line{i, n};
        // The latest place to break: the line would end at breakEnd and the next start at
        // breakNext. While breakEnd equals the line's start, no break has been found.
        size_t breakEnd = i, breakNext = i;
        bool ended = false;
        wrapped = false;
        float x = 0.0f;
        for (; i < n; ++i) {
            const char32_t c = text[i];
            if (c == U'\n') {
                line.end = i++;
                ended = true;
                break;
            }
            const float step = stepOf(metrics, i, line.begin);
            // Spaces never force a wrap, and a line's first character is accepted even if too
            // wide, so each wrapped line makes progress. With width 50 and advances of 10, "abc
            // defg" reaches 50 after "d"; "e" would make 60, so the line ends at 3 and the next
            // starts at 4 with "defg".
            if (maxWidth > 0.0f && !isSpace(c) && i > line.begin && x + step > maxWidth) {
                line.end = breakEnd > line.begin ? breakEnd : i;
                // Without a break, i stays at the character that did not fit, which splits the
                // word there: "abcdef" at width 30 and advances of 10 gives "abc" and "def".
                if (breakEnd > line.begin) i = breakNext;
                ended = true;
                wrapped = true;
                break;
            }
            if (i > line.begin && (isSpace(c) || breaksAnywhere(c))) {
                breakEnd = i;
                breakNext = isSpace(c) ? i + 1 : i;
            }
            x += step;
            if (breaksAnywhere(c)) {
                breakEnd = i + 1;
                breakNext = i + 1;
            }
        }
        while (line.end > line.begin && isSpace(text[line.end - 1])) --line.end;
        lines.push_back(line);
        // The text ran out; after a final newline there is one more, empty, line.
        if (!ended) break;
    }
    return lines;
}

float widthOf(const LayoutMetrics& metrics, const Line& line) {
    float width = 0.0f;
    for (size_t i = line.begin; i < line.end; ++i) width += stepOf(metrics, i, line.begin);
    return width;
}

float whole(float v) {
    // Halves round up for negative values too (-2.5 gives -2), unlike std::round, which rounds
    // them away from zero.
    return std::floor(v + 0.5f);
}

}  // namespace

TextLayoutResult layoutText(const std::u32string& text, const LayoutMetrics& metrics, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment) {
    TextLayoutResult result;
    // Mismatched metrics give an empty result of size 0, as the loops index both arrays by text
    // position.
    if (metrics.advances.size() != text.size() || metrics.kernings.size() != text.size()) return result;
    // Empty text has no lines at all; breakLines would return one empty line and give the box a
    // height.
    const std::vector<Line> lines = text.empty() ? std::vector<Line>() : breakLines(text, metrics, dimensions.width);
    std::vector<float> widths;
    float widest = 0.0f;
    for (const Line& line : lines) {
        widths.push_back(widthOf(metrics, line));
        widest = std::max(widest, widths.back());
    }
    const float blockHeight = static_cast<float>(lines.size()) * metrics.lineHeight;
    const float boxWidth = dimensions.width > 0.0f ? dimensions.width : std::ceil(widest);
    const float boxHeight = dimensions.height > 0.0f ? dimensions.height : blockHeight;
    // Negative when the text is taller than the box: a centred block of 30 in a box of 20 starts
    // at -5 and sticks out equally at both ends.
    float top = 0.0f;
    if (vAlignment == TextVAlignment::Center) top = (boxHeight - blockHeight) * 0.5f;
    if (vAlignment == TextVAlignment::Bottom) top = boxHeight - blockHeight;

    for (size_t k = 0; k < lines.size(); ++k) {
        const Line& line = lines[k];
        float x = 0.0f;
        if (hAlignment == TextHAlignment::Center) x = (boxWidth - widths[k]) * 0.5f;
        if (hAlignment == TextHAlignment::Right) x = boxWidth - widths[k];
        x = whole(x);
        // Lines go down while y points up: with box height 100, top 0, ascent 12 and line height
        // 15, the baselines are 88 and 73.
        const float baseline = whole(boxHeight - top - metrics.ascent - static_cast<float>(k) * metrics.lineHeight);
        float pen = 0.0f;
        for (size_t i = line.begin; i < line.end; ++i) {
            if (i > line.begin) pen += metrics.kernings[i];
            // Only the stored position is rounded; pen keeps its fraction so errors do not add up.
            // Advances of 10.4 put characters at 0, 10 and 21.
            result.characters.push_back(PlacedCharacter{i, Vec2(x + whole(pen), baseline)});
            pen += metrics.advances[i];
        }
    }
    result.contentSize = Size(boxWidth, boxHeight);
    result.lineCount = lines.size();
    return result;
}

}  // namespace engine
