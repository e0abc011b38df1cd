/*
 * Turns a layer's input flags into registrations with the dispatchers found in the node
 * environment. The setters store the new value and go to a dispatcher only while the layer is
 * running; otherwise the value waits until onEnter reads it. The register methods do the adding
 * and removing, and do nothing when the environment has no dispatcher.
 */
#include "engine/nodes/Layer.h"

#include "engine/input/AccelerometerDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/NodeEnvironment.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    setUpFullWindow();
    return true;
}

void Layer::onEnter() {
    // The flags are read before the base call marks the layer running. A flag switched on later,
    // say by a child's onEnter, is therefore registered by its setter and not a second time here.
    if (touchEnabled_) registerTouch(true);
    if (keypadEnabled_) registerKeypad(true);
    if (accelerometerEnabled_) registerAccelerometer(true);
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) registerTouch(false);
    if (keypadEnabled_) registerKeypad(false);
    if (accelerometerEnabled_) registerAccelerometer(false);
    Node::onExit();
}

void Layer::setTouchEnabled(bool enabled) {
    // Returning on an unchanged value keeps a running layer from being added twice.
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    if (isRunning()) registerTouch(enabled);
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    if (touchEnabled_ && isRunning()) {
        // The mode decides which add call registerTouch makes, so a change needs a removal and a
        // new registration.
        registerTouch(false);
        registerTouch(true);
    }
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    if (touchEnabled_ && isRunning()) {
        if (TouchDispatcher* dispatcher = NodeEnvironment::get().touchDispatcher) {
            dispatcher->setPriority(priority, this);
        }
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallows == swallowsTouches_) return;
    swallowsTouches_ = swallows;
    // Swallowing is passed on only with a targeted delegate; in the other mode the value is just
    // stored until the mode changes.
    if (touchEnabled_ && isRunning() && touchMode_ == TouchMode::OneByOne) {
        registerTouch(false);
        registerTouch(true);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (enabled == keypadEnabled_) return;
    keypadEnabled_ = enabled;
    if (isRunning()) registerKeypad(enabled);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (enabled == accelerometerEnabled_) return;
    accelerometerEnabled_ = enabled;
    if (isRunning()) registerAccelerometer(enabled);
}

void Layer::registerTouch(bool on) {
    TouchDispatcher* dispatcher = NodeEnvironment::get().touchDispatcher;
    if (!dispatcher) return;
    if (!on) {
        // Removal does not look at the mode, so setTouchMode can store the new mode before it
        // takes back the old registration.
        dispatcher->removeDelegate(this);
    } else if (touchMode_ == TouchMode::OneByOne) {
        dispatcher->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
    } else {
        dispatcher->addStandardDelegate(this, touchPriority_);
    }
}

void Layer::registerKeypad(bool on) {
    KeypadDispatcher* dispatcher = NodeEnvironment::get().keypadDispatcher;
    if (!dispatcher) return;
    if (on) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void Layer::registerAccelerometer(bool on) {
    AccelerometerDispatcher* dispatcher = NodeEnvironment::get().accelerometerDispatcher;
    if (!dispatcher) return;
    if (on) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

}  // namespace engine
