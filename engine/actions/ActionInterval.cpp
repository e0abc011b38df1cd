/*
 * Keeps a timed action's clock and turns frame steps into update(t) calls.
 */
#include "engine/actions/ActionInterval.h"

namespace engine {

bool ActionInterval::isDone() const {
    // Without the firstTick_ test an action of duration 0 would count as done before its one
    // update.
    return !firstTick_ && elapsed_ >= getDuration();
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0.0f;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0.0f;
    } else {
        elapsed_ += dt;
    }
    float duration = getDuration();
    float t = duration > 0.0f ? elapsed_ / duration : 1.0f;
    if (t > 1.0f) t = 1.0f;
    if (t < 0.0f) t = 0.0f;
    update(t);
}

}  // namespace engine
