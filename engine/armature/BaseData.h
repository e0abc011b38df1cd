#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// The transform and colour of a bone at rest or at a key frame: offset, skews (radians), scales, depth
// order, and an optional colour (alpha, red, green, blue, 0 to 255). A bone's pose is its rest value with
// the key frame's added: offsets, skews and depth add, scales multiply, colours multiply.
struct BaseData {
    float x = 0.0f;
    float y = 0.0f;
    int zOrder = 0;
    float skewX = 0.0f;
    float skewY = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    bool isUseColorInfo = false;
    int a = 255, r = 255, g = 255, b = 255;

    // The matrix of the offset, skews and scales: x axis turned by skewY and scaled by scaleX, y axis
    // turned by skewX and scaled by scaleY.
    AffineTransform toTransform() const;
    bool operator==(const BaseData& o) const;
    bool operator!=(const BaseData& o) const { return !(*this == o); }
};

}  // namespace engine
