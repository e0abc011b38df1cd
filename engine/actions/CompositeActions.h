#pragma once

#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

// Actions made of other actions (retained). Inner actions are driven through update(t) by the finite
// composites and through step(dt) by RepeatForever and Speed. Each composite checks after every call
// into an inner action whether it was stopped meanwhile (a callback stopping the node's actions) and then
// touches nothing more.

// Runs two actions one after the other; a longer list is a chain of pairs. The first runs for its share
// of the total time. When one step crosses the boundary, the first action is finished (update(1), stop)
// before the second starts and is updated with the rest of the step.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    // Null (with a log line) for an empty list or a null action in it.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... More>
    static Sequence* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }

    ~Sequence() override;
    Sequence* clone() const override;
    Sequence* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Sequence(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* actions_[2];
    float split_ = 0.0f;  // the first action's share of the time
    int current_ = -1;    // the inner action running, -1 before the first update
};

// Runs two actions at the same time; a longer list is a chain of pairs. The shorter one is followed by a
// delay so both end together.
class Spawn : public ActionInterval {
public:
    static Spawn* createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second);
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <typename... More>
    static Spawn* create(FiniteTimeAction* first, More*... more) {
        return create(std::vector<FiniteTimeAction*>{first, more...});
    }

    ~Spawn() override;
    Spawn* clone() const override;
    Spawn* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Spawn(FiniteTimeAction* first, FiniteTimeAction* second);

    FiniteTimeAction* first_;
    FiniteTimeAction* second_;
    // The originals, for clone and reverse (the padded ones are built from them).
    FiniteTimeAction* givenFirst_;
    FiniteTimeAction* givenSecond_;
};

// Runs an action a number of times. At each boundary the inner action is finished (update(1)), stopped
// and started again; a step that crosses boundaries carries the rest into the next run.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned int times);

    ~Repeat() override;
    Repeat* clone() const override;
    Repeat* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* getInnerAction() const { return inner_; }

private:
    Repeat(FiniteTimeAction* action, unsigned int times);

    FiniteTimeAction* inner_;
    unsigned int times_;
    unsigned int completed_ = 0;
    bool innerRunning_ = false;
};

// Runs a timed action again and again, never done. Each step goes to the inner action; when it finishes,
// it is stopped and started again and the time past its end is carried into the new run. An inner action
// of duration 0 runs once a frame.
class RepeatForever : public Action {
public:
    static RepeatForever* create(ActionInterval* action);

    ~RepeatForever() override;
    RepeatForever* clone() const override;
    RepeatForever* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    explicit RepeatForever(ActionInterval* action);

    ActionInterval* inner_;
};

// Runs an action faster or slower: its steps get dt × speed.
class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);

    ~Speed() override;
    Speed* clone() const override;
    Speed* reverse() const override;
    bool isDone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    ActionInterval* getInnerAction() const { return inner_; }

private:
    Speed(ActionInterval* action, float speed);

    ActionInterval* inner_;
    float speed_;
};

}  // namespace engine
