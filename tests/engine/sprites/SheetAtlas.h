#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/image/Image.h"

namespace sprite_fixtures {

// The colours of the fixture pictures.
const engine::Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255);
const engine::Color4B kYellow(255, 255, 0, 255), kMagenta(255, 0, 255, 255), kCyan(0, 255, 255, 255);
const engine::Color4B kClear(0, 0, 0, 0);

// The 8x12 "arrow" picture: red top-left, green top-right, blue bottom-left, yellow bottom-right
// quarters, so any turn or mirror of it shows.
engine::Color4B arrowTexel(int x, int y);

// The 32x32 texture the sheets in tests/engine/sprites/sheets describe, transparent elsewhere:
//   "arrow.png"     upright at (0, 0), 8x12;
//   "arrow_rot.png" the same picture turned 90 degrees clockwise at (10, 0), covering 12x8;
//   "trimmed.png"   a 6x6 magenta square with a cyan 2x2 top-left corner at (0, 14), from a 10x10 original
//                   whose trimmed centre sits 1 right and 1 down of the original's.
engine::Image atlas();

// Copies the fixture sheets into `folder` and writes the atlas beside them as "atlas.png" and, for the
// format 0 sheet that names no texture, "format0.png".
bool installSheets(const std::string& folder);

}  // namespace sprite_fixtures
