/*
 * Builds the transform from drawing space, where y points up, to pixel rows counted from the top.
 */
#include "engine/render/ViewMapping.h"

#include "engine/director/GLView.h"

namespace engine {

ViewMapping ViewMapping::of(const GLView& view) {
    // Fractions of the frame size are cut off by the casts.
    const Size& frame = view.getFrameSize();
    const Rect& port = view.getViewPortRect();
    return make(static_cast<int>(frame.width), static_cast<int>(frame.height), view.getScaleX(), view.getScaleY(),
                port.origin.x, port.origin.y);
}

ViewMapping ViewMapping::make(int width, int height, float scaleX, float scaleY, float originX, float originY) {
    ViewMapping mapping;
    mapping.width = width > 0 ? width : 0;
    mapping.height = height > 0 ? height : 0;
    // With height 600, scale 2 and origin 10, y = 100 lands at 590 - 200 = 390.
    mapping.drawingToPixel =
        AffineTransform::make(scaleX, 0.0f, 0.0f, -scaleY, originX, static_cast<float>(mapping.height) - originY);
    return mapping;
}

}  // namespace engine
