#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/DelegateList.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDelegate.h"

namespace engine {

// Delivers touch events to delegates.
//
// Targeted delegates hear first, one touch at a time, in priority order (DelegateList: lower first, equal
// priorities the latest registered first). On began, each is asked in turn whether it claims the touch;
// a claimed touch then reaches that delegate's moved, ended and cancelled handlers until it ends or is
// cancelled. A delegate registered as swallowing keeps the touches it claims to itself: lower delegates
// and the standard delegates do not see them. Without swallowing, the next targeted delegates are asked
// too and the standard delegates see the touch as well.
//
// Standard delegates hear next, in the same order, with all touches of the event that no targeted
// delegate swallowed (nothing when none is left). So a standard delegate may hear a touch move or end
// whose beginning was swallowed, when the delegate that claimed it has gone meanwhile.
//
// Both lists are held for the whole event, so delegates added, removed or moved to another priority from
// inside a handler take effect when the event has been delivered (see DelegateList), and a delegate stays
// retained until then. A delegate may be registered once as standard and once as targeted; removing it
// takes it out of both.
class TouchDispatcher : public Ref {
public:
    TouchDispatcher() = default;

    void addStandardDelegate(TouchDelegate* delegate, int priority);
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* delegate);

    // Whether the delegate is registered now (an addition queued during an event is not yet).
    bool isStandardDelegate(TouchDelegate* delegate) { return standard_.contains(delegate); }
    bool isTargetedDelegate(TouchDelegate* delegate) { return targeted_.contains(delegate); }

    // One event: the touches that changed, all in the same phase.
    void dispatch(TouchPhase phase, const std::vector<Touch*>& touches);

    ~TouchDispatcher() override;

private:
    struct NoState {};
    struct TargetedState {
        bool swallows = false;
        std::vector<Touch*> claimed;  // retained until the touch ends or the delegate goes
        TargetedState() = default;
        TargetedState(TargetedState&& other) noexcept;
        TargetedState& operator=(TargetedState&& other) noexcept;
        ~TargetedState();
    };
    using TargetedList = DelegateList<TouchDelegate, TargetedState>;
    using StandardList = DelegateList<TouchDelegate, NoState>;

    // Delivers one touch to the targeted delegates; true when one of them swallowed it.
    bool dispatchTargeted(TouchPhase phase, Touch* touch);

    TargetedList targeted_;
    StandardList standard_;
};

}  // namespace engine
