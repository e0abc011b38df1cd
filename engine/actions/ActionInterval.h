#pragma once

#include "engine/actions/Action.h"

namespace engine {

// An action spread over its duration. Timing, in single precision:
//   - the first step after startWithTarget counts as 0 (whatever its dt), so the action shows its start
//     in the first frame it runs; every later step adds its dt to the elapsed time;
//   - each step calls update(t) with t = elapsed / duration clamped to 0..1 (t = 1 when the duration is
//     0, without dividing);
//   - the action is done once it has stepped and elapsed >= duration.
// So an action of duration D stepped with a fixed dt finishes on the step where the sum of the dt after
// the first reaches D. Subclasses override update(t) (and startWithTarget to capture where they start);
// overrides call the base version of startWithTarget and stop.
class ActionInterval : public FiniteTimeAction {
public:
    float getElapsed() const { return elapsed_; }
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;

    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override = 0;

protected:
    explicit ActionInterval(float duration) { setDuration(duration); }

private:
    float elapsed_ = 0.0f;
    bool firstTick_ = true;
};

}  // namespace engine
