#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

// The phases of a touch, numbered as the script events number them.
enum class TouchPhase : int { Began = 0, Moved = 1, Ended = 2, Cancelled = 3 };

// One finger on the screen, from the moment it comes down until it lifts or is cancelled. The view keeps
// one Touch per touch id for that time and updates it in place, so delegates may compare touches by
// pointer. Locations are kept twice: in view pixels (origin top-left, y down, as the host reports them)
// and in drawing points (origin bottom-left, y up), converted once by the view.
class Touch : public Ref {
public:
    Touch() = default;

    // The first call sets the start and previous locations to the given one as well; later calls move
    // the current location to the previous one.
    void setTouchInfo(int touchId, const Vec2& viewPoint, const Vec2& drawingPoint);

    // The host's id for this finger (not Ref::getID, the object serial).
    int getTouchId() const { return touchId_; }

    // Drawing points.
    const Vec2& getLocation() const { return location_; }
    const Vec2& getPreviousLocation() const { return previousLocation_; }
    const Vec2& getStartLocation() const { return startLocation_; }
    // Current minus previous location.
    Vec2 getDelta() const { return location_ - previousLocation_; }

    // View pixels.
    const Vec2& getLocationInView() const { return viewLocation_; }
    const Vec2& getPreviousLocationInView() const { return previousViewLocation_; }
    const Vec2& getStartLocationInView() const { return startViewLocation_; }

private:
    int touchId_ = 0;
    bool started_ = false;
    Vec2 location_;
    Vec2 previousLocation_;
    Vec2 startLocation_;
    Vec2 viewLocation_;
    Vec2 previousViewLocation_;
    Vec2 startViewLocation_;
};

}  // namespace engine
