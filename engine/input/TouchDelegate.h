#pragma once

#include <vector>

namespace engine {

class Touch;

// What hears touches. How a delegate is registered with the touch dispatcher decides which half is called:
// - a standard delegate gets all touches of an event at once (those no targeted delegate swallowed);
// - a targeted delegate gets one touch at a time: onTouchBegan answers whether it claims the touch, and
//   only claimed touches reach its moved, ended and cancelled handlers.
// Every handler does nothing by default, and onTouchBegan claims nothing.
class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;

    virtual bool onTouchBegan(Touch*) { return false; }
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}

    virtual void onTouchesBegan(const std::vector<Touch*>&) {}
    virtual void onTouchesMoved(const std::vector<Touch*>&) {}
    virtual void onTouchesEnded(const std::vector<Touch*>&) {}
    virtual void onTouchesCancelled(const std::vector<Touch*>&) {}
};

}  // namespace engine
