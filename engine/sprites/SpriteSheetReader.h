#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/plist/PlistValue.h"

namespace engine {

// One frame as a sprite sheet describes it (see SpriteFrameCache for the keys of each format).
struct SheetFrame {
    std::string name;
    Rect rect;  // in the texture, pixels, origin top-left; size upright
    bool rotated = false;
    Vec2 offset;
    Size originalSize;
    std::vector<std::string> aliases;
};

struct SheetContents {
    int format = 0;
    std::string textureFileName;  // from the metadata; "" when absent
    std::vector<SheetFrame> frames;
};

// Turns a parsed sheet into frames, checking everything before handing anything back: every value of the
// kind its key needs, finite non-negative sizes, and every frame's texels (turned, for a rotated frame)
// inside a texture of textureWidth x textureHeight pixels. Pure: safe on any thread.
class SpriteSheetReader {
public:
    // True with the frames in `out`; false with a one-line reason in `error` (`out` untouched).
    static bool read(const PlistValue& sheet, int textureWidth, int textureHeight, SheetContents& out,
                     std::string& error);
    // Only the metadata's texture file name ("" when the sheet names none).
    static std::string textureFileName(const PlistValue& sheet);
};

}  // namespace engine
