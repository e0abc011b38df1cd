#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"

namespace engine {
class Node;
}

namespace label_fixtures {

// The font committed for the demo and the tests.
std::string defaultFontPath();

// Draws `node` (visited with the identity as its parent's transform) through a draw list into a
// software-rendered frame of width x height, one drawing unit a pixel, cleared to `background`.
engine::Image renderNode(engine::Node* node, int width, int height, const engine::Color4B& background);

// A small bitmap font written into `folder`: "pixel.fnt" and its page "pixel.png" with the characters
// " ", "A", "B", "H", "I", "P", "e", "\u00e9" and "\u4e2d" drawn as 5x7 (accented: 5x9) patterns of 2x2-pixel
// dots, white on transparent; line height 20, base 16, the pair "A" "B" kerned by -2. Returns the
// descriptor's path.
std::string writePixelFont(const std::string& folder);

// A character map "digits.png" in `folder`: cells of 12x16 pixels, six a row, holding "/" and "0" to
// "9" from the top-left on (so the first character is "/"), white digits on transparent. Returns its path.
std::string writeDigitMap(const std::string& folder);

}  // namespace label_fixtures
