#pragma once

#include "engine/base/Geometry.h"

namespace engine {

class GLView;

// How a backend's pixels cover drawing space, as the view maps it: pixel x = viewPort.x + x * scaleX,
// pixel y (from the top) = frameHeight - (viewPort.y + y * scaleY), on a target of the frame's size.
struct ViewMapping {
    int width = 0;
    int height = 0;
    AffineTransform drawingToPixel;

    static ViewMapping of(const GLView& view);
    static ViewMapping make(int width, int height, float scaleX, float scaleY, float originX, float originY);
};

}  // namespace engine
