#pragma once

#include "engine/base/Ref.h"

namespace engine {

class Node;

constexpr int kActionTagInvalid = -1;

// Base of every action: something that changes a target node over the frames it runs. The action
// manager starts it on its target (startWithTarget), calls step(dt) once per frame with the frame's time
// step until isDone() says it has finished, then stops it (stop). Timed actions turn steps into
// update(t) calls with the finished fraction t; composites drive their inner actions through update(t).
// An action runs on one target at a time; clone() makes a fresh copy for another. Creators return
// autoreleased objects, as do clone() and reverse().
class Action : public Ref {
public:
    virtual Action* clone() const = 0;
    // The action that undoes this one (autoreleased); null, with a log line, when there is none.
    virtual Action* reverse() const = 0;

    virtual bool isDone() const;
    virtual void startWithTarget(Node* target);
    // Called once when the action finishes or is removed; the target is forgotten.
    virtual void stop();
    virtual void step(float dt);
    // t is the finished fraction, 0 at the start and 1 at the end (easing may go outside).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    // The node the action was started on (kept after stop, for the manager's bookkeeping).
    Node* getOriginalTarget() const { return originalTarget_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;

    // Composites call into inner actions, whose callbacks may stop this action or even start it again.
    // A run is one start; isSameRun(run) tells, after such a call, whether the run that made it goes on.
    unsigned int currentRun() const { return runs_; }
    bool isSameRun(unsigned int run) const { return target_ && runs_ == run; }

    Node* target_ = nullptr;  // not retained: the manager keeps actions only as long as the target lives

private:
    friend class ActionManager;
    // The target is being destroyed: forget it without calling into it.
    void forgetTarget() { target_ = originalTarget_ = nullptr; }

    Node* originalTarget_ = nullptr;
    int tag_ = kActionTagInvalid;
    unsigned int runs_ = 0;
};

// An action with a duration in seconds (0 for instant ones).
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // Negative durations count as 0.
    void setDuration(float duration) { duration_ = duration > 0.0f ? duration : 0.0f; }

    FiniteTimeAction* clone() const override = 0;
    FiniteTimeAction* reverse() const override = 0;

protected:
    FiniteTimeAction() = default;

private:
    float duration_ = 0.0f;
};

// Hands a newly made action to the autorelease pool and returns it with its own type (for creators).
template <typename T>
T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

}  // namespace engine
