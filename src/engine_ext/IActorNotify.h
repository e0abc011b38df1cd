#pragma once

#include <string>

// How a visual (a frame-part sprite, an armature) tells the actor that owns it what its animation does:
// that it started (false) or stopped (true), and that a frame carrying an event name was shown.
class IActorNotify {
public:
    virtual ~IActorNotify() = default;
    virtual void SetAnimNotifyStop(bool stopped) = 0;
    virtual void NotifyAnimEvent(const std::string& name) = 0;
};
