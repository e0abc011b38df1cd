#pragma once

#include <string>

#include "engine/base/Geometry.h"

namespace engine {

// The geometry strings of property lists: "{x,y}" for points and sizes, "{{x,y},{w,h}}" for rectangles.
// Spaces may stand around every part. False (and the result untouched) for anything else, including
// numbers that are not finite.
bool parsePlistPoint(const std::string& text, Vec2& out);
bool parsePlistSize(const std::string& text, Size& out);
bool parsePlistRect(const std::string& text, Rect& out);

}  // namespace engine
