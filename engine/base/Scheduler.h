#pragma once

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// A step scheduled on a target: a member function of a Ref-derived class taking the time since it last
// ran. schedule_selector(Class::method) makes one.
using SEL_SCHEDULE = void (Ref::*)(float);
#define schedule_selector(_SELECTOR) static_cast<engine::SEL_SCHEDULE>(&_SELECTOR)

using ScheduleCallback = std::function<void(float)>;

// Repeat count of a step that runs until unscheduled.
constexpr unsigned int kRepeatForever = UINT_MAX - 1;

// Priority of the engine's own per-frame updates (the action manager): before every other update.
constexpr int kSchedulerPrioritySystem = INT_MIN;

// The per-frame scheduler. The director calls update(dt) once per frame (unless it is paused) with the
// frame's time step; the scheduler then runs, in this order:
//   1. the per-frame update targets (Ref::update), by priority, lowest first; equal priorities in the
//      order they were scheduled;
//   2. the scheduled steps, target by target in the order the targets were first scheduled, each
//      target's steps in the order they were scheduled.
// Paused targets are skipped. A step with interval 0 runs every frame with dt; a step with interval I
// adds each dt to its elapsed time and runs when the elapsed time reaches I (in single precision), with
// the elapsed time as its argument, which then restarts at 0 (at most one run per frame). With a delay,
// the first run waits until the elapsed time reaches the delay instead. A step runs repeat + 1 times, or
// until unscheduled when repeat is kRepeatForever.
//
// Targets are retained while they have anything scheduled. Anything may be scheduled or unscheduled from
// inside a callback: an entry removed during the frame never runs again (not even later in the same
// frame), and an entry added during the frame first runs in the next frame. Main thread only.
class Scheduler : public Ref {
public:
    Scheduler();
    ~Scheduler() override;

    void update(float dt) override;

    // Steps on a target, keyed by selector. Scheduling an already scheduled step only changes its interval
    // (and repeat and delay). The paused flag applies when the target has nothing scheduled yet; after that
    // the target's own paused state holds (pauseTarget and resumeTarget change it).
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, bool paused);
    void schedule(SEL_SCHEDULE selector, Ref* target, float interval, unsigned int repeat, float delay, bool paused);
    void unschedule(SEL_SCHEDULE selector, Ref* target);
    bool isScheduled(SEL_SCHEDULE selector, Ref* target) const;

    // Steps on a target keyed by a name, for callbacks that are not member functions.
    void schedule(const ScheduleCallback& callback, Ref* target, float interval, bool paused, const std::string& key);
    void schedule(const ScheduleCallback& callback, Ref* target, float interval, unsigned int repeat, float delay,
                  bool paused, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, Ref* target) const;

    // Steps without a target (script handlers use these); the id unschedules them. Ids start at 1.
    unsigned int scheduleCallback(const ScheduleCallback& callback, float interval, bool paused);
    void unscheduleCallback(unsigned int id);
    void setCallbackPaused(unsigned int id, bool paused);

    // Per-frame updates: target->update(dt) every frame. Scheduling a target twice keeps the first.
    void scheduleUpdate(Ref* target, int priority, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(Ref* target) const;

    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // Pausing a target stops both its steps and its update until resumed.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(Ref* target) const;

    // Number of live (not removed) steps and updates, for tests and diagnostics.
    size_t getStepCount() const;
    size_t getUpdateCount() const;

private:
    struct Step;
    struct TargetSteps;
    struct UpdateEntry;

    TargetSteps* findTarget(Ref* target) const;
    TargetSteps* findOrAddTarget(Ref* target, bool paused);
    Step* findStep(const TargetSteps* entry, SEL_SCHEDULE selector, const std::string* key) const;
    void addStep(Ref* target, SEL_SCHEDULE selector, const ScheduleCallback* callback, const std::string* key,
                 float interval, unsigned int repeat, float delay, bool paused);
    void removeStep(TargetSteps* entry, Step* step);
    UpdateEntry* findUpdate(Ref* target) const;
    void runStep(TargetSteps* entry, Step* step, float dt);
    // Frees removed entries and releases their targets (after the frame when called inside it).
    void collect();

    std::vector<std::unique_ptr<TargetSteps>> targets_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;  // sorted by priority, stable
    std::unique_ptr<TargetSteps> untargeted_;            // steps without a target
    std::vector<TargetSteps*> targetScratch_;
    std::vector<UpdateEntry*> updateScratch_;
    std::vector<Step*> stepScratch_;
    unsigned int nextCallbackId_ = 0;
    unsigned long long updateSerial_ = 0;
    int updating_ = 0;
    bool garbage_ = false;
};

}  // namespace engine
