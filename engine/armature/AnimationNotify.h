#pragma once

#include <string>

namespace engine {

// How an animated visual tells its owner about its animation (the actors implement it): started (false)
// or stopped (true), and named frame events. Called on the main thread from the visual's update.
class AnimationNotify {
public:
    virtual ~AnimationNotify() = default;
    virtual void SetAnimNotifyStop(bool stopped) = 0;
    virtual void NotifyAnimEvent(const std::string& name) = 0;
};

}  // namespace engine
