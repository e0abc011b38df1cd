/*
 * Drives per-frame updates and timed steps from lists of small records. A target has at most one
 * live record for its update and one for its steps, each holding its own retain. Unscheduling only
 * flags records as removed and sets garbage_; collect then frees them and releases the targets, at
 * once outside update and otherwise when the frame ends. That lets update walk raw pointers copied
 * from the lists while callbacks schedule and unschedule. The lookups skip flagged records, so a
 * target unscheduled and scheduled again within one frame gets a new record beside the old one.
 */
#include "engine/base/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

struct Scheduler::Step {
    SEL_SCHEDULE selector = nullptr;
    ScheduleCallback callback;
    std::string key;
    unsigned int id = 0;  // steps without a target
    float interval = 0.0f;
    // Time gathered since the last run, or since the step was added; it does not grow while the
    // step or its target is paused.
    float elapsed = 0.0f;
    float delay = 0.0f;
    // True until the first run of a step that was added with a delay above 0; the interval applies
    // after that.
    bool useDelay = false;
    unsigned int repeat = kRepeatForever;
    unsigned int timesRun = 0;
    bool paused = false;                  // only for steps without a target
    unsigned long long bornInUpdate = 0;  // serial of the update that added it, 0 when added outside
    bool removed = false;
};

struct Scheduler::TargetSteps {
    Ref* target = nullptr;
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Step>> steps;
};

struct Scheduler::UpdateEntry {
    Ref* target = nullptr;
    int priority = 0;
    bool paused = false;
    bool removed = false;
};

Scheduler::Scheduler() : untargeted_(new TargetSteps()) {}

Scheduler::~Scheduler() {
    // Done here, while the lists still exist: releasing a target may run a destructor that calls
    // back to unschedule.
    unscheduleAll();
}

Scheduler::TargetSteps* Scheduler::findTarget(Ref* target) const {
    if (!target) return untargeted_.get();
    for (const auto& entry : targets_) {
        if (entry->target == target && !entry->removed) return entry.get();
    }
    return nullptr;
}

Scheduler::TargetSteps* Scheduler::findOrAddTarget(Ref* target, bool paused) {
    TargetSteps* entry = findTarget(target);
    if (entry) return entry;
    target->retain();
    targets_.emplace_back(new TargetSteps());
    entry = targets_.back().get();
    entry->target = target;
    // A target that already has an update takes its paused state from there.
    UpdateEntry* update = findUpdate(target);
    entry->paused = update ? update->paused : paused;
    return entry;
}

Scheduler::Step* Scheduler::findStep(const TargetSteps* entry, SEL_SCHEDULE selector, const std::string* key) const {
    if (!entry) return nullptr;
    for (const auto& step : entry->steps) {
        if (step->removed) continue;
        if (key ? (!step->selector && step->id == 0 && step->key == *key) : step->selector == selector) {
            return step.get();
        }
    }
    return nullptr;
}

// Shared end of all the schedule overloads. They pass either a selector or a callback with its
// key, and the key then takes the place of the selector in the lookup.
void Scheduler::addStep(Ref* target, SEL_SCHEDULE selector, const ScheduleCallback* callback, const std::string* key,
                        float interval, unsigned int repeat, float delay, bool paused) {
    if (!target || (!selector && !(callback && *callback))) {
        log("Scheduler::schedule: missing target or callback");
        return;
    }
    if (interval < 0.0f) interval = 0.0f;
    TargetSteps* entry = findOrAddTarget(target, paused);
    Step* step = findStep(entry, selector, key);
    if (step) {
        // elapsed, timesRun and the stored callback stay as they are, so time already gathered
        // counts towards the new interval: at 0.75 elapsed, changing the interval from 2 to 1
        // leaves 0.25 to wait. A new delay matters only while the first delayed run is still
        // pending.
        step->interval = interval;
        step->repeat = repeat;
        step->delay = delay;
        return;
    }
    entry->steps.emplace_back(new Step());
    step = entry->steps.back().get();
    step->selector = selector;
    if (callback) step->callback = *callback;
    if (key) step->key = *key;
    step->interval = interval;
    step->repeat = repeat;
    step->delay = delay;
    step->useDelay = delay > 0.0f;
    step->bornInUpdate = updating_ ? updateSerial_ : 0;
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused) {
    schedule(selector, target, interval, kRepeatForever, 0.0f, paused);
}

void Scheduler::schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay,
                         bool paused) {
    if (!selector) {
        log("Scheduler::schedule: missing selector");
        return;
    }
    addStep(target, selector, nullptr, nullptr, interval, repeat, delay, paused);
}

void Scheduler::schedule(const ScheduleCallback& callback, Ref* target, float interval, bool paused,
                         const std::string& key) {
    schedule(callback, target, interval, kRepeatForever, 0.0f, paused, key);
}

void Scheduler::schedule(const ScheduleCallback& callback, Ref* target, float interval, unsigned int repeat,
                         float delay, bool paused, const std::string& key) {
    addStep(target, nullptr, &callback, &key, interval, repeat, delay, paused);
}

void Scheduler::removeStep(TargetSteps* entry, Step* step) {
    if (!entry || !step || step->removed) return;
    step->removed = true;
    bool anyLeft = false;
    for (const auto& other : entry->steps) {
        if (!other->removed) anyLeft = true;
    }
    // The untargeted record is exempt: it belongs to the scheduler for its whole life and holds no
    // target to release.
    if (!anyLeft && entry != untargeted_.get()) entry->removed = true;
    garbage_ = true;
    // Outside update this destroys the step, and the target's record too if nothing is left in it,
    // so neither pointer may be used afterwards.
    collect();
}

void Scheduler::unschedule(SEL_SCHEDULE selector, Ref* target) {
    if (!selector || !target) return;
    TargetSteps* entry = findTarget(target);
    removeStep(entry, findStep(entry, selector, nullptr));
}

void Scheduler::unschedule(const std::string& key, Ref* target) {
    if (!target) return;
    TargetSteps* entry = findTarget(target);
    removeStep(entry, findStep(entry, nullptr, &key));
}

bool Scheduler::isScheduled(SEL_SCHEDULE selector, Ref* target) const {
    return target && findStep(findTarget(target), selector, nullptr) != nullptr;
}

bool Scheduler::isScheduled(const std::string& key, Ref* target) const {
    return target && findStep(findTarget(target), nullptr, &key) != nullptr;
}

unsigned int Scheduler::scheduleCallback(const ScheduleCallback& callback, float interval, bool paused) {
    if (!callback) return 0;
    untargeted_->steps.emplace_back(new Step());
    Step* step = untargeted_->steps.back().get();
    step->callback = callback;
    step->id = ++nextCallbackId_;
    step->interval = interval < 0.0f ? 0.0f : interval;
    step->paused = paused;
    step->bornInUpdate = updating_ ? updateSerial_ : 0;
    return step->id;
}

void Scheduler::unscheduleCallback(unsigned int id) {
    if (id == 0) return;
    for (const auto& step : untargeted_->steps) {
        if (step->id == id && !step->removed) {
            removeStep(untargeted_.get(), step.get());
            // Stop here: outside update, removeStep has just erased from the vector this loop
            // walks.
            return;
        }
    }
}

void Scheduler::setCallbackPaused(unsigned int id, bool paused) {
    for (const auto& step : untargeted_->steps) {
        if (step->id == id && !step->removed) step->paused = paused;
    }
}

Scheduler::UpdateEntry* Scheduler::findUpdate(Ref* target) const {
    for (const auto& entry : updates_) {
        if (entry->target == target && !entry->removed) return entry.get();
    }
    return nullptr;
}

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused) {
    if (!target || findUpdate(target)) return;
    target->retain();
    auto entry = std::unique_ptr<UpdateEntry>(new UpdateEntry());
    entry->target = target;
    entry->priority = priority;
    TargetSteps* steps = findTarget(target);
    // The two records of a target must agree on the paused state, since isTargetPaused reads just
    // one of them; the argument counts only when there is no step record yet.
    entry->paused = steps ? steps->paused : paused;
    // upper_bound finds the place after all equal priorities, which keeps the scheduling order
    // among them: adding 0 to -1, 0, 0, 5 inserts at index 3, before the 5.
    auto at = std::upper_bound(updates_.begin(), updates_.end(), priority,
                               [](int p, const std::unique_ptr<UpdateEntry>& e) { return p < e->priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    UpdateEntry* entry = findUpdate(target);
    if (!entry) return;
    entry->removed = true;
    garbage_ = true;
    collect();
}

bool Scheduler::isUpdateScheduled(Ref* target) const {
    return findUpdate(target) != nullptr;
}

void Scheduler::unscheduleAllForTarget(Ref* target) {
    if (!target) return;
    if (UpdateEntry* update = findUpdate(target)) {
        update->removed = true;
        garbage_ = true;
    }
    if (TargetSteps* entry = findTarget(target)) {
        // Flags each step as well as the record, because an update already walking this target
        // checks the steps, not the record's flag.
        for (auto& step : entry->steps) step->removed = true;
        entry->removed = true;
        garbage_ = true;
    }
    collect();
}

void Scheduler::unscheduleAll() {
    for (auto& entry : updates_) entry->removed = true;
    for (auto& entry : targets_) {
        for (auto& step : entry->steps) step->removed = true;
        entry->removed = true;
    }
    for (auto& step : untargeted_->steps) step->removed = true;
    garbage_ = true;
    collect();
}

void Scheduler::pauseTarget(Ref* target) {
    if (!target) return;
    if (TargetSteps* entry = findTarget(target)) entry->paused = true;
    if (UpdateEntry* update = findUpdate(target)) update->paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    if (!target) return;
    if (TargetSteps* entry = findTarget(target)) entry->paused = false;
    if (UpdateEntry* update = findUpdate(target)) update->paused = false;
}

bool Scheduler::isTargetPaused(Ref* target) const {
    if (!target) return false;
    if (TargetSteps* entry = findTarget(target)) return entry->paused;
    if (UpdateEntry* update = findUpdate(target)) return update->paused;
    return false;
}

size_t Scheduler::getStepCount() const {
    size_t n = 0;
    for (const auto& entry : targets_) {
        for (const auto& step : entry->steps) n += step->removed ? 0 : 1;
    }
    for (const auto& step : untargeted_->steps) n += step->removed ? 0 : 1;
    return n;
}

size_t Scheduler::getUpdateCount() const {
    size_t n = 0;
    for (const auto& entry : updates_) n += entry->removed ? 0 : 1;
    return n;
}

void Scheduler::runStep(TargetSteps* entry, Step* step, float dt) {
    if (step->removed || step->paused) return;
    // A step added earlier in this update can already be in the lists being walked, for instance
    // when a per-frame update in phase 1 scheduled it. It waits for the next update, whose serial
    // is higher.
    if (step->bornInUpdate != 0 && step->bornInUpdate == updateSerial_) return;
    step->elapsed += dt;
    // With interval 1 and dt 0.375, elapsed goes 0.375, 0.75, 1.125: the third update runs the
    // step and passes 1.125. The extra 0.125 is dropped, not carried over, as elapsed restarts at
    // 0.
    float due = step->useDelay ? step->delay : step->interval;
    if (step->elapsed < due) return;
    float ran = step->elapsed;
    step->elapsed = 0.0f;
    step->useDelay = false;
    ++step->timesRun;
    // With repeat 2, timesRun is 1, 2, 3 over the runs and the third, 3 > 2, is the last; repeat 0
    // gives a single run.
    bool last = step->repeat != kRepeatForever && step->timesRun > step->repeat;
    if (step->selector) {
        (entry->target->*(step->selector))(ran);
    } else {
        // Copy: the callback may unschedule (and so destroy) its own step... destruction is deferred, but a
        // reschedule could replace the function object while it runs.
        ScheduleCallback callback = step->callback;
        callback(ran);
    }
    if (last && !step->removed) removeStep(entry, step);
}

void Scheduler::update(float dt) {
    // A counter rather than a flag, so an update called from inside a callback leaves collection
    // to the outermost one.
    ++updating_;
    ++updateSerial_;

    // 1. Per-frame updates, in priority order. Entries added while running wait for the next frame.
    updateScratch_.clear();
    for (const auto& entry : updates_) updateScratch_.push_back(entry.get());
    std::vector<UpdateEntry*> updates;
    // The scratch list is taken into a local while it is walked, so a nested update fills another
    // list instead of this one; swapping it back afterwards keeps its capacity for the next frame.
    updates.swap(updateScratch_);
    for (UpdateEntry* entry : updates) {
        if (!entry->removed && !entry->paused) entry->target->update(dt);
    }
    updates.swap(updateScratch_);

    // 2. Scheduled steps, target by target, then the untargeted ones.
    std::vector<TargetSteps*> targets;
    targets.swap(targetScratch_);
    // Pointers left from the last frame may be dangling by now; they are dropped unread.
    targets.clear();
    for (const auto& entry : targets_) targets.push_back(entry.get());
    targets.push_back(untargeted_.get());
    std::vector<Step*> steps;
    steps.swap(stepScratch_);
    for (TargetSteps* entry : targets) {
        if (entry->removed || entry->paused) continue;
        steps.clear();
        for (const auto& step : entry->steps) steps.push_back(step.get());
        for (Step* step : steps) {
            if (entry->paused) break;  // paused from inside a callback
            runStep(entry, step, dt);
        }
    }
    steps.swap(stepScratch_);
    targets.swap(targetScratch_);

    // Must drop before collect, which does nothing while the count is above 0.
    --updating_;
    collect();
}

void Scheduler::collect() {
    if (updating_ > 0 || !garbage_) return;
    // Cleared before the releases below, so that a target's destructor that unschedules can set it
    // again and run a collect of its own.
    garbage_ = false;
    // Unlink everything removed first, then release the targets: a release may destroy a target whose
    // destructor unschedules again.
    std::vector<Ref*> toRelease;
    for (auto it = updates_.begin(); it != updates_.end();) {
        if ((*it)->removed) {
            toRelease.push_back((*it)->target);
            it = updates_.erase(it);
        } else {
            ++it;
        }
    }
    auto dropRemovedSteps = [](TargetSteps& entry) {
        entry.steps.erase(std::remove_if(entry.steps.begin(), entry.steps.end(),
                                         [](const std::unique_ptr<Step>& s) { return s->removed; }),
                          entry.steps.end());
    };
    for (auto it = targets_.begin(); it != targets_.end();) {
        dropRemovedSteps(**it);
        if ((*it)->removed) {
            // A target with both records removed is listed twice and released twice, matching its
            // two retains.
            toRelease.push_back((*it)->target);
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    dropRemovedSteps(*untargeted_);
    for (Ref* target : toRelease) target->release();
}

}  // namespace engine
