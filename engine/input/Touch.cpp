/*
 * Records a finger's positions in both coordinate systems, shifting the old current location into
 * the previous one on each update so that getDelta spans one update.
 */
#include "engine/input/Touch.h"

namespace engine {

void Touch::setTouchInfo(int touchId, const Vec2& viewPoint, const Vec2& drawingPoint) {
    touchId_ = touchId;
    if (!started_) {
        started_ = true;
        startLocation_ = previousLocation_ = drawingPoint;
        startViewLocation_ = previousViewLocation_ = viewPoint;
    } else {
        previousLocation_ = location_;
        previousViewLocation_ = viewLocation_;
    }
    location_ = drawingPoint;
    viewLocation_ = viewPoint;
}

}  // namespace engine
