/*
 * Combines actions: pairs run in sequence or side by side, repeats, and a time scale. Sequence,
 * Spawn and Repeat map their own progress t to a local progress for the inner actions, while
 * RepeatForever and Speed pass on time steps. Calls into an inner action can run callbacks that
 * stop the composite, so the code notes currentRun() first and goes on only while isSameRun()
 * holds. Inner actions are retained from construction to destruction. A composite does nothing
 * without a target, and clone or reverse gives null when an inner action has none to give.
 */
#include "engine/actions/CompositeActions.h"

#include <algorithm>

#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Bounds the runs a RepeatForever finishes in one step (a huge step over a tiny inner action).
constexpr unsigned int kMaxRunsPerStep = 10000;

// Builds nested pairs from the back: for a, b, c the loop first makes Pair(b, c), then Pair(a,
// Pair(b, c)). The names go to the log only.
template <typename Pair>
Pair* chain(const std::vector<FiniteTimeAction*>& actions, const char* name) {
    if (actions.empty()) {
        log("%s::create: no actions", name);
        return nullptr;
    }
    // The whole list is checked before any pair is built, so a null entry leaves no half-made
    // chain.
    for (FiniteTimeAction* action : actions) {
        if (!action) {
            log("%s::create: null action", name);
            return nullptr;
        }
    }
    // A lone action is paired with an empty delay, because the caller expects a Pair and the
    // action itself may be of another type.
    if (actions.size() == 1) return Pair::createWithTwoActions(actions[0], DelayTime::create(0.0f));
    FiniteTimeAction* tail = actions.back();
    for (size_t i = actions.size() - 1; i-- > 0;) tail = Pair::createWithTwoActions(actions[i], tail);
    // With two or more actions the loop has run at least once, so tail was made by Pair and the
    // cast holds.
    return static_cast<Pair*>(tail);
}

}  // namespace

// Sequence

Sequence::Sequence(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(first->getDuration() + second->getDuration()), actions_{first, second} {
    first->retain();
    second->retain();
    float total = getDuration();
    // Durations 1 and 3 give a split of 0.25. When both are 0 the split is 0, so a first update
    // with t at 0 or above goes straight to the second action and finishes the first on the way.
    split_ = total > 0.0f ? first->getDuration() / total : 0.0f;
}

Sequence::~Sequence() {
    actions_[0]->release();
    actions_[1]->release();
}

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    // The constructor reads both durations at once, so null has to be caught here. This is also
    // where a failed inner clone or reverse ends up.
    if (!first || !second) {
        log("Sequence::create: null action");
        return nullptr;
    }
    return autoreleased(new Sequence(first, second));
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    return chain<Sequence>(actions, "Sequence");
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(actions_[0]->clone(), actions_[1]->clone());
}

// The order is swapped as well as each part: a then b becomes reversed b, then reversed a.
Sequence* Sequence::reverse() const {
    return createWithTwoActions(actions_[1]->reverse(), actions_[0]->reverse());
}

// No inner action starts here; update() starts each one when its turn comes, so the second sees
// the target as the first left it.
void Sequence::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    current_ = -1;
}

void Sequence::stop() {
    int running = current_;
    // Cleared before the inner stop, so a nested call to stop() finds nothing running and does not
    // stop the inner action twice.
    current_ = -1;
    if (target_ && running >= 0) actions_[running]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    if (!target_) return;
    const unsigned int run = currentRun();
    int found;
    float local;
    if (t < split_) {
        found = 0;
        local = split_ > 0.0f ? t / split_ : 1.0f;
    } else {
        found = 1;
        // With a split of 0.25, t = 0.5 gives (0.5 - 0.25) / 0.75, a third of the second action.
        // An instant second action has a split of 1 and gets 1 directly, which avoids dividing by
        // 0.
        local = split_ < 1.0f ? (t - split_) / (1.0f - split_) : 1.0f;
    }

    if (found == 1 && current_ != 1) {
        // The first action ends in this step (maybe without ever having run): finish it first.
        bool fresh = current_ == -1;
        if (fresh) {
            current_ = 0;
            actions_[0]->startWithTarget(target_);
        }
        // An instant action that was already started had its update then; a second one would
        // repeat its effect, such as a callback.
        if (fresh || actions_[0]->getDuration() > 0.0f) actions_[0]->update(1.0f);
        if (!isSameRun(run)) return;
        current_ = -1;
        actions_[0]->stop();
        if (!isSameRun(run)) return;
    } else if (found == 0 && current_ == 1) {
        // Going back (an easing curve that overshoots): undo the second action.
        if (actions_[1]->getDuration() > 0.0f) actions_[1]->update(0.0f);
        if (!isSameRun(run)) return;
        // With current_ at -1 the block below starts the first action again before updating it.
        current_ = -1;
        actions_[1]->stop();
        if (!isSameRun(run)) return;
    }

    if (found != current_) {
        current_ = found;
        actions_[found]->startWithTarget(target_);
    } else if (actions_[found]->getDuration() <= 0.0f) {
        return;  // an instant action did its work in the update after its start
    }
    actions_[found]->update(local);
}

// Spawn

Spawn::Spawn(FiniteTimeAction* first, FiniteTimeAction* second)
    : ActionInterval(std::max(first->getDuration(), second->getDuration())),
      first_(first),
      second_(second),
      givenFirst_(first),
      givenSecond_(second) {
    // Durations 2 and 0.5 turn the second action into a Sequence of itself and a delay of 1.5.
    // Both sides then last 2, so update() can hand the same t to each.
    float d1 = first->getDuration();
    float d2 = second->getDuration();
    if (d1 > d2) second_ = Sequence::createWithTwoActions(second, DelayTime::create(d1 - d2));
    if (d2 > d1) first_ = Sequence::createWithTwoActions(first, DelayTime::create(d2 - d1));
    first_->retain();
    second_->retain();
    // With equal durations the given and the padded pointers are the same object, which is then
    // retained twice and released twice.
    givenFirst_->retain();
    givenSecond_->retain();
}

Spawn::~Spawn() {
    first_->release();
    second_->release();
    givenFirst_->release();
    givenSecond_->release();
}

Spawn* Spawn::createWithTwoActions(FiniteTimeAction* first, FiniteTimeAction* second) {
    if (!first || !second) {
        log("Spawn::create: null action");
        return nullptr;
    }
    return autoreleased(new Spawn(first, second));
}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    return chain<Spawn>(actions, "Spawn");
}

Spawn* Spawn::clone() const {
    return createWithTwoActions(givenFirst_->clone(), givenSecond_->clone());
}

// Works from the given actions, so the new Spawn pads the shorter one at its end again. Reversing
// the padded Sequence would put the delay in front.
Spawn* Spawn::reverse() const {
    return createWithTwoActions(givenFirst_->reverse(), givenSecond_->reverse());
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    const unsigned int run = currentRun();
    first_->startWithTarget(target);
    if (isSameRun(run)) second_->startWithTarget(target);
}

void Spawn::stop() {
    if (target_) {
        first_->stop();
        second_->stop();
    }
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const unsigned int run = currentRun();
    first_->update(t);
    if (isSameRun(run)) second_->update(t);
}

// Repeat

Repeat::Repeat(FiniteTimeAction* action, unsigned int times)
    : ActionInterval(action->getDuration() * static_cast<float>(times)), inner_(action), times_(times) {
    inner_->retain();
}

Repeat::~Repeat() {
    inner_->release();
}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned int times) {
    if (!action) {
        log("Repeat::create: null action");
        return nullptr;
    }
    return autoreleased(new Repeat(action, times));
}

Repeat* Repeat::clone() const {
    return create(inner_->clone(), times_);
}

Repeat* Repeat::reverse() const {
    return create(inner_->reverse(), times_);
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    completed_ = 0;
    // With 0 times the inner action is never started, and stop() must then leave it alone.
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    bool running = innerRunning_;
    innerRunning_ = false;
    if (target_ && running) inner_->stop();
    ActionInterval::stop();
}

// For 3 times, t = 0.5 gives a progress of 1.5: the first run is finished, the second started and
// updated with 0.5. Clamping keeps an overshooting t from adding runs, and finished runs are not
// taken back when t falls.
void Repeat::update(float t) {
    if (!target_ || times_ == 0) return;
    const unsigned int run = currentRun();
    // Progress in runs: the whole part counts finished runs, the rest is the fraction of the current one.
    float progress = std::min(1.0f, std::max(0.0f, t)) * static_cast<float>(times_);
    while (completed_ < times_ && progress >= static_cast<float>(completed_ + 1)) {
        inner_->update(1.0f);
        if (!isSameRun(run)) return;
        ++completed_;
        // Cleared before the inner stop, so a stop() of this action from within it does not stop
        // the inner one again. After the last run it stays false.
        innerRunning_ = false;
        inner_->stop();
        if (!isSameRun(run)) return;
        if (completed_ < times_) {
            innerRunning_ = true;
            inner_->startWithTarget(target_);
            if (!isSameRun(run)) return;
        }
    }
    // An instant inner action gets its update only in the loop above, once per run.
    if (completed_ < times_ && inner_->getDuration() > 0.0f) {
        inner_->update(progress - static_cast<float>(completed_));
    }
}

// RepeatForever

RepeatForever::RepeatForever(ActionInterval* action) : inner_(action) {
    inner_->retain();
}

RepeatForever::~RepeatForever() {
    inner_->release();
}

RepeatForever* RepeatForever::create(ActionInterval* action) {
    if (!action) {
        log("RepeatForever::create: null action");
        return nullptr;
    }
    return autoreleased(new RepeatForever(action));
}

RepeatForever* RepeatForever::clone() const {
    return create(inner_->clone());
}

RepeatForever* RepeatForever::reverse() const {
    return create(inner_->reverse());
}

// Ends only when it is stopped from outside.
bool RepeatForever::isDone() const {
    return false;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

// If the inner action of duration 1 stands at 2.5 elapsed, 1.5 is carried into the next run and
// 0.5 into the one after, which is left running.
void RepeatForever::step(float dt) {
    if (!target_) return;
    const unsigned int run = currentRun();
    inner_->step(dt);
    for (unsigned int runs = 0; runs < kMaxRunsPerStep; ++runs) {
        if (!isSameRun(run) || !inner_->isDone()) return;
        float carry = inner_->getElapsed() - inner_->getDuration();
        inner_->stop();
        if (!isSameRun(run)) return;
        inner_->startWithTarget(target_);
        if (!isSameRun(run) || inner_->getDuration() <= 0.0f) return;  // duration 0: once a frame
        // The new run's first step counts as 0; the time past the old run's end follows.
        inner_->step(0.0f);
        if (!isSameRun(run) || !(carry > 0.0f)) return;
        inner_->step(carry);
    }
}

// Speed

Speed::Speed(ActionInterval* action, float speed) : inner_(action), speed_(speed) {
    inner_->retain();
}

Speed::~Speed() {
    inner_->release();
}

Speed* Speed::create(ActionInterval* action, float speed) {
    if (!action) {
        log("Speed::create: null action");
        return nullptr;
    }
    return autoreleased(new Speed(action, speed));
}

Speed* Speed::clone() const {
    return create(inner_->clone(), speed_);
}

Speed* Speed::reverse() const {
    return create(inner_->reverse(), speed_);
}

// The inner action keeps the time, so it alone decides when this one is done.
bool Speed::isDone() const {
    return inner_->isDone();
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    if (target_) inner_->stop();
    Action::stop();
}

// The speed is read at each step, so a change applies from the next step on and leaves the time
// already played as it is.
void Speed::step(float dt) {
    if (target_) inner_->step(dt * speed_);
}

}  // namespace engine
