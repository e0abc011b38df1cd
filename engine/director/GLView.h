#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Touch.h"

namespace engine {

class AccelerometerDispatcher;
class IMEDispatcher;
class KeypadDispatcher;
class TouchDispatcher;

// How the design area is fitted into the frame. The numbers are the ones applications pass.
enum class ResolutionPolicy : int {
    // Each axis scaled on its own: the design area fills the frame, distorted.
    ExactFit = 0,
    // Scaled uniformly by the larger ratio frame/design: the frame is filled, what overflows is cropped.
    NoBorder = 1,
    // Scaled uniformly by the smaller ratio: the whole design area shows, with borders.
    ShowAll = 2,
    // The design height fills the frame height; the design width follows the frame's shape.
    FixedHeight = 3,
    // The design width fills the frame width; the design height follows the frame's shape.
    FixedWidth = 4,
    // No design resolution chosen yet: the design size is the frame size, scale 1.
    Unknown = 5,
};

// The view: the drawing surface's frame size in pixels and the design resolution that the game draws
// in. It maps view points (pixels, origin top-left, y down, as touches arrive) to drawing points
// (design units, origin bottom-left, y up) and back:
//   drawing.x = (view.x - viewPort.x) / scaleX
//   drawing.y = designHeight - (view.y - viewPort.y) / scaleY
// where the view port is the design area's rectangle in the frame (centred; it extends beyond the frame
// under NoBorder). The visible part of the design area is the whole of it except under NoBorder, where
// it is the frame's size divided by the scale, centred.
//
// The host reports input here, on the main thread between frames, and it is delivered at once to the
// dispatchers of the director that shows the view (nothing happens without one).
class GLView : public Ref {
public:
    // Autoreleased.
    static GLView* create();
    static GLView* createWithFrameSize(float width, float height);

    // Keeps the chosen design resolution and policy and recomputes the scales.
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frameSize_; }

    // Non-positive sizes are refused (logged; nothing changes).
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The same with the policy's number (0 to 4); other numbers are refused.
    void setDesignResolutionSize(float width, float height, int policy);
    const Size& getDesignResolutionSize() const { return designSize_; }
    ResolutionPolicy getResolutionPolicy() const { return policy_; }

    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    const Rect& getViewPortRect() const { return viewPort_; }
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;

    // View pixels (y down) to design units, still y down (what a touch records first).
    Vec2 convertViewToDesign(const Vec2& viewPoint) const;
    // View pixels (y down) to drawing points (y up).
    Vec2 convertViewToDrawing(const Vec2& viewPoint) const;
    // Drawing points (y up) to view pixels (y down).
    Vec2 convertDrawingToView(const Vec2& drawingPoint) const;

    bool isOpenGLReady() const { return true; }

    // Touches in view pixels: num entries of touch ids and coordinates. A touch id is one Touch from its
    // begin until its end or cancel, with its locations converted to drawing points here. Ignored: a begin
    // of an id that is down, a begin beyond kMaxTouches touches down, a move, end or cancel of an id that
    // is not down, an id given twice in one call, coordinates that are not finite, and entries beyond the
    // first kMaxTouches of a call (so a lying count reads no further). What is left is one event.
    static constexpr int kMaxTouches = 10;
    void handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]);
    // How many touches are down.
    size_t getTouchCount() const { return touches_.size(); }
    // A key went down (pressed) or up; codes as in engine/input/KeyCode.h.
    void handleKey(int keyCode, bool pressed);
    // An accelerometer reading in units of the standard gravity, with its time in seconds.
    void handleAcceleration(double x, double y, double z, double timestamp);

    // Typed text (UTF-8) and a backward deletion from the input method, for the attached delegate.
    void handleInsertText(const std::string& text);
    void handleDeleteBackward();
    // Whether a delegate is attached to the input method (the window runs its text input meanwhile).
    bool isIMEAttached() const;

    // Where input goes (retained), set by the director that shows the view; nulls stop input. The touches
    // that are down are forgotten.
    void setInputDispatchers(TouchDispatcher* touches, KeypadDispatcher* keys, AccelerometerDispatcher* motion);

    // Where typed text goes (retained), set by the director like the dispatchers above.
    void setIMEDispatcher(IMEDispatcher* ime);
    IMEDispatcher* getIMEDispatcher() const { return imeDispatcher_; }

    ~GLView() override;

private:
    GLView() = default;
    void recompute();
    void handleTouches(TouchPhase phase, int num, const int ids[], const float xs[], const float ys[]);
    void forgetTouches();

    Size frameSize_;
    Size requestedDesign_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::Unknown;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    Rect viewPort_;
    std::map<int, Touch*> touches_;  // the touches that are down, by id, retained
    TouchDispatcher* touchDispatcher_ = nullptr;
    KeypadDispatcher* keypadDispatcher_ = nullptr;
    AccelerometerDispatcher* accelerometerDispatcher_ = nullptr;
    IMEDispatcher* imeDispatcher_ = nullptr;
};

}  // namespace engine
