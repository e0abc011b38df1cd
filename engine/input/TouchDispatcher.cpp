/*
 * Routes each touch event through two delegate lists, targeted first and standard second. dispatch
 * offers the touches one by one to the targeted delegates through dispatchTargeted, collects those
 * that were not swallowed and hands that remainder to the standard delegates in a single call.
 * Each targeted entry carries its own list of claimed touches, which decides who hears the later
 * phases. Claims hold a reference on their touch, so the state that stores them can be moved but
 * must release each claim exactly once.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

namespace engine {

// The references move along with the vector, so no retain is needed; clearing the source keeps its
// destructor from releasing the same touches again.
TouchDispatcher::TargetedState::TargetedState(TargetedState&& other) noexcept
    : swallows(other.swallows), claimed(std::move(other.claimed)) {
    other.claimed.clear();
}

TouchDispatcher::TargetedState& TouchDispatcher::TargetedState::operator=(TargetedState&& other) noexcept {
    if (this != &other) {
        // The claims being overwritten hold references of their own, which must be given back
        // before the vector is replaced.
        for (Touch* touch : claimed) touch->release();
        swallows = other.swallows;
        claimed = std::move(other.claimed);
        other.claimed.clear();
    }
    return *this;
}

TouchDispatcher::TargetedState::~TargetedState() {
    for (Touch* touch : claimed) touch->release();
}

TouchDispatcher::~TouchDispatcher() = default;

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    standard_.add(delegate, priority, NoState());
}

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches) {
    TargetedState state;
    state.swallows = swallowsTouches;
    targeted_.add(delegate, priority, std::move(state));
}

// The delegate may be in either list or both, so both are asked.
void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    targeted_.remove(delegate);
    standard_.remove(delegate);
}

void TouchDispatcher::removeAllDelegates() {
    targeted_.removeAll();
    standard_.removeAll();
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* delegate) {
    targeted_.setPriority(delegate, priority);
    standard_.setPriority(delegate, priority);
}

void TouchDispatcher::dispatch(TouchPhase phase, const std::vector<Touch*>& touches) {
    if (touches.empty()) return;
    // Handlers may drop the last other reference to the dispatcher (a test ending the director); keep it
    // alive until the event is delivered and the queued changes are applied.
    retain();
    {
        // The inner block ends both holds before release(), so the lists still exist when their
        // queued changes are applied.
        TargetedList::Hold holdTargeted(targeted_);
        StandardList::Hold holdStandard(standard_);
        std::vector<Touch*> remaining;
        for (Touch* touch : touches) {
            // Null touches are skipped, and a swallowed one never reaches the standard delegates.
            if (touch && !dispatchTargeted(phase, touch)) remaining.push_back(touch);
        }
        if (!remaining.empty()) {
            standard_.walk([phase, &remaining](StandardList::Entry& entry) {
                switch (phase) {
                    case TouchPhase::Began:
                        entry.delegate->onTouchesBegan(remaining);
                        break;
                    case TouchPhase::Moved:
                        entry.delegate->onTouchesMoved(remaining);
                        break;
                    case TouchPhase::Ended:
                        entry.delegate->onTouchesEnded(remaining);
                        break;
                    case TouchPhase::Cancelled:
                        entry.delegate->onTouchesCancelled(remaining);
                        break;
                }
                return false;
            });
        }
    }
    release();
}

bool TouchDispatcher::dispatchTargeted(TouchPhase phase, Touch* touch) {
    bool swallowed = false;
    targeted_.walk([phase, touch, &swallowed](TargetedList::Entry& entry) {
        std::vector<Touch*>& claimed = entry.state.claimed;
        // Claims are matched by pointer, which relies on a finger keeping the same Touch object
        // from began to ended.
        auto found = std::find(claimed.begin(), claimed.end(), touch);
        bool claims = false;
        if (phase == TouchPhase::Began) {
            // A touch that begins again without having ended is still claimed; the delegate is not asked twice.
            claims = found != claimed.end();
            if (!claims && entry.delegate->onTouchBegan(touch)) {
                touch->retain();
                claimed.push_back(touch);
                claims = true;
            }
        } else if (found != claimed.end()) {
            // Set before the claim is erased, so the end of a swallowed touch is swallowed too.
            claims = true;
            // Keep the touch alive through the handler even when the claim ends here.
            touch->retain();
            // The claim goes before the handler runs, so the list no longer holds the touch by
            // then; `found` must not be used after the erase.
            if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
                claimed.erase(found);
                touch->release();
            }
            switch (phase) {
                case TouchPhase::Moved:
                    entry.delegate->onTouchMoved(touch);
                    break;
                case TouchPhase::Ended:
                    entry.delegate->onTouchEnded(touch);
                    break;
                case TouchPhase::Cancelled:
                    entry.delegate->onTouchCancelled(touch);
                    break;
                case TouchPhase::Began:
                    break;
            }
            touch->release();
        }
        if (claims && entry.state.swallows) {
            // Stops the walk. With delegates A, B and C in order, where B claims and swallows, A
            // and B were asked and C is not.
            swallowed = true;
            return true;
        }
        return false;
    });
    return swallowed;
}

}  // namespace engine
