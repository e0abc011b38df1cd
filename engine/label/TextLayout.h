#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

enum class TextHAlignment { Left = 0, Center = 1, Right = 2 };
enum class TextVAlignment { Top = 0, Center = 1, Bottom = 2 };

// What the layout needs to know of each character of the text (one entry per code point): how far it
// moves the pen, and the kerning to add before it when it follows `text[i - 1]` on the same line.
struct LayoutMetrics {
    std::vector<float> advances;
    std::vector<float> kernings;
    float lineHeight = 0.0f;
    float ascent = 0.0f;  // from the top of a line down to its baseline
};

// Where one character of the text goes: its baseline origin in the label's space (y up, origin
// bottom-left of the content), on whole units so glyphs land on pixels.
struct PlacedCharacter {
    size_t index = 0;
    Vec2 pen;
};

struct TextLayoutResult {
    std::vector<PlacedCharacter> characters;  // newlines and the spaces a line ends in are left out
    Size contentSize;
    size_t lineCount = 0;
};

// Simple left-to-right layout: lines end at "\n" and, when `dimensions.width` is above 0, before the
// word that would cross that width (breaking at spaces, and between any two characters of CJK text or of
// a word wider than the line on its own). A width or height of 0 means the box follows the text; lines
// are then aligned within the box's width and the text block within its height.
TextLayoutResult layoutText(const std::u32string& text, const LayoutMetrics& metrics, const Size& dimensions,
                            TextHAlignment hAlignment, TextVAlignment vAlignment);

}  // namespace engine
