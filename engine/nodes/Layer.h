#pragma once

#include "engine/input/AccelerometerDelegate.h"
#include "engine/input/KeypadDelegate.h"
#include "engine/input/TouchDelegate.h"
#include "engine/nodes/Node.h"

namespace engine {

// A full-window node: the drawing size of the director, anchor point in the middle but ignored for
// positioning (the layer's corner sits at its position).
//
// A layer is also the usual receiver of input: it is a touch, keypad and accelerometer delegate (the
// interfaces live in engine/input, below the scene graph, so input never needs to know about nodes) whose
// handlers do nothing until a subclass overrides them. Each kind of input is switched on by its flag, and
// a layer whose flag is on is registered with the director's dispatcher while it is in the running scene:
// on entering (before its children, which therefore hear touches of equal priority first) and
// unregistered on leaving, so a layer off the scene receives nothing. Switching a flag, the touch mode,
// priority or swallowing while running registers again at once. The dispatchers are found through the
// node environment, which the director fills in.
class Layer : public Node, public TouchDelegate, public KeypadDelegate, public AccelerometerDelegate {
public:
    // How touches arrive: all touches of an event at once (standard delegate) or one by one (targeted
    // delegate, whose onTouchBegan claims a touch).
    enum class TouchMode { AllAtOnce, OneByOne };

    ENGINE_CREATE_FUNC(Layer)

    bool init() override;
    void onEnter() override;
    void onExit() override;

    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // All at once by default.
    void setTouchMode(TouchMode mode);
    TouchMode getTouchMode() const { return touchMode_; }
    // 0 by default; lower numbers hear first.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    // One by one only: whether the touches the layer claims are kept from the delegates below it; true by
    // default.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }

    virtual void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }
    virtual void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }

private:
    // Registers with the dispatcher (on) or unregisters; nothing without a director.
    void registerTouch(bool on);
    void registerKeypad(bool on);
    void registerAccelerometer(bool on);

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool keypadEnabled_ = false;
    bool accelerometerEnabled_ = false;
};

}  // namespace engine
