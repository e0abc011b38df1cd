#pragma once

// An actor as the reload queue holds it: whether its armature can be built now, the rebuild
// itself (which raises "reload_ok"), and the reference the queue keeps while it is listed.
class IReloadActor {
public:
    virtual bool CanReLoad() = 0;
    virtual bool TryReLoad() = 0;
    virtual void RetainActor() = 0;
    virtual void ReleaseActor() = 0;

protected:
    ~IReloadActor() = default;
};
