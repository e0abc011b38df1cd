/*
 * Checks the scheduler, which on each update first runs the per-frame updates by priority and then
 * the timed steps. A step is a selector on a target, a callable with a key, or a callback known
 * only by an id. The fixture's targets write their calls to one shared journal, so the tests can
 * compare order as well as number. Many cases change the schedule from inside a running callback,
 * and the reference counts show when the scheduler lets go of a target.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Scheduler.h"

namespace {

using engine::Scheduler;

// A target that records its steps and updates into a shared journal.
class Target : public engine::Ref {
public:
    Target(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}

    void update(float) override { journal_->push_back(name_ + ".update"); }
    // Records the call before running the hook, so the journal has the entry even when the hook
    // unschedules this target.
    void tick(float dt) {
        ticks.push_back(dt);
        journal_->push_back(name_ + ".tick");
        if (onTick) onTick();
    }
    void other(float) { journal_->push_back(name_ + ".other"); }

    std::vector<float> ticks;
    // Lets a test act on the scheduler from within a step. It is a member of the target, so the
    // target has to live until the hook returns.
    std::function<void()> onTick;

private:
    std::vector<std::string>* journal_;
    std::string name_;
};

class SchedulerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Unscheduling drops the scheduler's references to the targets, so the releases below are
        // the last ones and the targets die while the journal still exists.
        scheduler->unscheduleAll();
        for (Target* t : targets) t->release();
        scheduler->release();
    }
    // The fixture keeps the reference each target is created with. A count of 1 in a test
    // therefore means that the scheduler no longer holds the target.
    Target* make(const std::string& name) {
        targets.push_back(new Target(&journal, name));
        return targets.back();
    }
    void frames(int n, float dt) {
        for (int i = 0; i < n; ++i) scheduler->update(dt);
    }

    Scheduler* scheduler = new Scheduler();
    std::vector<std::string> journal;
    std::vector<Target*> targets;
};

TEST_F(SchedulerTest, IntervalZeroRunsEveryFrame) {
    Target* a = make("a");
    scheduler->schedule(schedule_selector(Target::tick), a, 0.0f, false);
    EXPECT_TRUE(scheduler->isScheduled(schedule_selector(Target::tick), a));
    frames(3, 0.25f);
    // With interval 0 the step gets the length of the frame itself.
    EXPECT_EQ(a->ticks, (std::vector<float>{0.25f, 0.25f, 0.25f}));
}

TEST_F(SchedulerTest, IntervalsWithAFixedTimeStep) {
    Target* a = make("a");
    scheduler->schedule(schedule_selector(Target::tick), a, 0.5f, false);
    frames(1, 0.25f);
    EXPECT_TRUE(a->ticks.empty());
    // The elapsed time is now 0.25 + 0.25 = 0.5. These values are exact in binary, so the interval
    // is met on this frame without rounding, and the step gets the time since its last run.
    frames(1, 0.25f);
    EXPECT_EQ(a->ticks, std::vector<float>{0.5f});
    // One more second holds two intervals of 0.5.
    frames(4, 0.25f);
    EXPECT_EQ(a->ticks, (std::vector<float>{0.5f, 0.5f, 0.5f}));
    // A long frame runs the step once with the whole elapsed time.
    frames(1, 2.0f);
    // Four intervals fit into this frame, yet they are not made up for one by one.
    EXPECT_EQ(a->ticks.back(), 2.0f);
    EXPECT_EQ(a->ticks.size(), 4u);
}

TEST_F(SchedulerTest, StartUpIntervalsAtThirtyFramesPerSecond) {
    // 0.1 s at 1/30 s a frame runs on the third frame; 0.2 s on the sixth.
    Target* a = make("a");
    Target* b = make("b");
    scheduler->schedule(schedule_selector(Target::tick), a, 0.1f, false);
    scheduler->schedule(schedule_selector(Target::tick), b, 0.2f, false);
    // Neither 1/30 nor 0.1 is exact in binary. Three such steps must still count as 0.1 s, or the
    // step would slip to the fourth frame.
    const float step = 1.0f / 30.0f;
    std::vector<int> aFrames, bFrames;
    for (int frame = 1; frame <= 12; ++frame) {
        // Comparing the number of ticks before and after the update gives the frame on which each
        // step ran.
        size_t aBefore = a->ticks.size(), bBefore = b->ticks.size();
        scheduler->update(step);
        if (a->ticks.size() > aBefore) aFrames.push_back(frame);
        if (b->ticks.size() > bBefore) bFrames.push_back(frame);
    }
    EXPECT_EQ(aFrames, (std::vector<int>{3, 6, 9, 12}));
    EXPECT_EQ(bFrames, (std::vector<int>{6, 12}));
}

TEST_F(SchedulerTest, RepeatAndDelay) {
    Target* a = make("a");
    // The arguments after the target are interval 0.25, repeat 2 and delay 1.0. The repeats come
    // on top of the first run, which makes three runs in all.
    scheduler->schedule(schedule_selector(Target::tick), a, 0.25f, 2, 1.0f, false);
    frames(3, 0.25f);
    EXPECT_TRUE(a->ticks.empty());
    frames(1, 0.25f);  // the delay: 1.0 s
    EXPECT_EQ(a->ticks, std::vector<float>{1.0f});
    // Ten frames are far more than the two repeats need, which shows that the step ends by itself.
    frames(10, 0.25f);  // then twice more, each after 0.25 s
    EXPECT_EQ(a->ticks, (std::vector<float>{1.0f, 0.25f, 0.25f}));
    EXPECT_FALSE(scheduler->isScheduled(schedule_selector(Target::tick), a));
    EXPECT_EQ(a->getReferenceCount(), 1u);  // released when the last step ended
}

TEST_F(SchedulerTest, TargetsAreRetainedWhileScheduled) {
    Target* a = make("a");
    scheduler->schedule(schedule_selector(Target::tick), a, 0.0f, false);
    scheduler->schedule(schedule_selector(Target::other), a, 0.0f, false);
    scheduler->scheduleUpdate(a, 0, false);
    EXPECT_EQ(a->getReferenceCount(), 3u);  // once for its steps, once for its update
    scheduler->unschedule(schedule_selector(Target::tick), a);
    // The other step is still scheduled, and one reference covers all steps of a target, so the
    // count stays.
    EXPECT_EQ(a->getReferenceCount(), 3u);
    scheduler->unscheduleAllForTarget(a);
    EXPECT_EQ(a->getReferenceCount(), 1u);
    EXPECT_EQ(scheduler->getStepCount(), 0u);
    EXPECT_EQ(scheduler->getUpdateCount(), 0u);
}

TEST_F(SchedulerTest, UnschedulingItselfInsideTheCallback) {
    Target* a = make("a");
    auto sel = schedule_selector(Target::tick);
    // Removes the step that is being run. The entry after it must still get its turn in the same
    // frame.
    a->onTick = [&] { scheduler->unschedule(sel, a); };
    scheduler->schedule(sel, a, 0.0f, false);
    scheduler->schedule(schedule_selector(Target::other), a, 0.0f, false);
    frames(3, 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.tick", "a.other", "a.other", "a.other"}));
    // One reference is the fixture's; the other is held for the step that is still scheduled.
    EXPECT_EQ(a->getReferenceCount(), 2u);
}

TEST_F(SchedulerTest, UnschedulingOthersInsideACallbackStopsThemThisFrame) {
    Target* a = make("a");
    Target* b = make("b");
    // Both removed steps were scheduled after this one and are due in the same frame, so the
    // scheduler must notice the removal while it is going through its list.
    a->onTick = [&] {
        scheduler->unscheduleAllForTarget(b);
        scheduler->unschedule(schedule_selector(Target::other), a);
    };
    scheduler->schedule(schedule_selector(Target::tick), a, 0.0f, false);
    scheduler->schedule(schedule_selector(Target::other), a, 0.0f, false);
    scheduler->schedule(schedule_selector(Target::tick), b, 0.0f, false);
    frames(1, 0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"a.tick"});
    EXPECT_EQ(b->getReferenceCount(), 1u);
}

TEST_F(SchedulerTest, UnscheduleAllInsideACallbackAndTheLastReference) {
    // The scheduler holds the only reference; unscheduling from the callback must not free the target
    // while it still runs.
    auto* lone = new Target(&journal, "lone");
    // The hook is stored in the target itself, so freeing the target here would destroy the
    // function while it is running.
    lone->onTick = [&] { scheduler->unscheduleAll(); };
    scheduler->schedule(schedule_selector(Target::tick), lone, 0.0f, false);
    // Gives up the creator's reference. This target is not in the fixture's list, so TearDown does
    // not release it a second time.
    lone->release();
    frames(2, 0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"lone.tick"});
    EXPECT_EQ(scheduler->getStepCount(), 0u);
}

TEST_F(SchedulerTest, SchedulingInsideACallbackRunsFromTheNextFrame) {
    Target* a = make("a");
    Target* b = make("b");
    bool once = false;
    a->onTick = [&] {
        // The hook runs on each tick of a, so the flag keeps the second frame from scheduling
        // everything again.
        if (once) return;
        once = true;
        scheduler->schedule(schedule_selector(Target::other), a, 0.0f, false);
        scheduler->schedule(schedule_selector(Target::tick), b, 0.0f, false);
        scheduler->scheduleUpdate(b, -5, false);
    };
    scheduler->schedule(schedule_selector(Target::tick), a, 0.0f, false);
    frames(1, 0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"a.tick"});
    journal.clear();
    frames(1, 0.1f);
    // The update of b comes first although it was scheduled last, because updates run before
    // steps. The steps follow in the order they were scheduled.
    EXPECT_EQ(journal, (std::vector<std::string>{"b.update", "a.tick", "a.other", "b.tick"}));
}

TEST_F(SchedulerTest, UpdatesRunByPriorityBeforeSteps) {
    Target* a = make("a");
    Target* b = make("b");
    Target* c = make("c");
    Target* d = make("d");
    scheduler->schedule(schedule_selector(Target::tick), a, 0.0f, false);
    scheduler->scheduleUpdate(a, 10, false);
    scheduler->scheduleUpdate(b, 0, false);
    scheduler->scheduleUpdate(c, -1, false);
    scheduler->scheduleUpdate(d, 0, false);
    scheduler->scheduleUpdate(d, -100, false);  // already scheduled: the first stays
    frames(1, 0.1f);
    // Lower priorities run first, and b and d, both at 0, keep the order in which they were added.
    // Had the second call for d replaced the first, d.update would lead the list.
    EXPECT_EQ(journal, (std::vector<std::string>{"c.update", "b.update", "d.update", "a.update", "a.tick"}));
    EXPECT_TRUE(scheduler->isUpdateScheduled(d));
    scheduler->unscheduleUpdate(d);
    EXPECT_FALSE(scheduler->isUpdateScheduled(d));
}

TEST_F(SchedulerTest, PausedTargetsAndPauseResume) {
    Target* a = make("a");
    Target* b = make("b");
    scheduler->schedule(schedule_selector(Target::tick), a, 0.0f, true);
    // The flag here says not paused, but the target was paused by its first step. If the flag won,
    // "a.update" would appear in the first frame.
    scheduler->scheduleUpdate(a, 0, false);  // takes the target's paused state
    scheduler->schedule(schedule_selector(Target::tick), b, 0.0f, false);
    EXPECT_TRUE(scheduler->isTargetPaused(a));
    frames(1, 0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"b.tick"});
    journal.clear();
    // Resuming and pausing work on the whole target: a gets both its update and its step back.
    scheduler->resumeTarget(a);
    scheduler->pauseTarget(b);
    frames(1, 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "a.tick"}));
    EXPECT_TRUE(scheduler->isTargetPaused(b));
    EXPECT_FALSE(scheduler->isTargetPaused(a));
}

TEST_F(SchedulerTest, ReschedulingChangesTheInterval) {
    Target* a = make("a");
    scheduler->schedule(schedule_selector(Target::tick), a, 1.0f, false);
    scheduler->schedule(schedule_selector(Target::tick), a, 0.5f, false);
    // The second call changes the existing step and adds no other. Two frames make 0.5 s, enough
    // for the new interval but not for the old one of 1.0.
    EXPECT_EQ(scheduler->getStepCount(), 1u);
    frames(2, 0.25f);
    EXPECT_EQ(a->ticks.size(), 1u);
}

TEST_F(SchedulerTest, KeyedCallbacksAndUntargetedCallbacks) {
    Target* a = make("a");
    std::vector<float> keyed, loose;
    // A keyed step is identified by its key together with its target, and either one differing
    // means another step.
    scheduler->schedule([&](float dt) { keyed.push_back(dt); }, a, 0.5f, false, "k");
    EXPECT_TRUE(scheduler->isScheduled("k", a));
    EXPECT_FALSE(scheduler->isScheduled("other", a));
    unsigned int id = scheduler->scheduleCallback([&](float dt) { loose.push_back(dt); }, 0.0f, false);
    // Pushes -1, which no frame time can be, so a run of this callback is easy to tell from one of
    // the other.
    unsigned int pausedId = scheduler->scheduleCallback([&](float) { loose.push_back(-1); }, 0.0f, true);
    EXPECT_NE(id, 0u);
    EXPECT_NE(pausedId, id);
    frames(2, 0.25f);
    EXPECT_EQ(keyed, std::vector<float>{0.5f});
    EXPECT_EQ(loose, (std::vector<float>{0.25f, 0.25f}));
    // The two callbacks swap states. In the next frame only the second runs, and the first adds no
    // further 0.25.
    scheduler->setCallbackPaused(pausedId, false);
    scheduler->setCallbackPaused(id, true);
    frames(1, 0.25f);
    EXPECT_EQ(loose, (std::vector<float>{0.25f, 0.25f, -1}));
    scheduler->unschedule("k", a);
    scheduler->unscheduleCallback(id);
    scheduler->unscheduleCallback(pausedId);
    EXPECT_EQ(scheduler->getStepCount(), 0u);
    // The keyed step held a reference to its target just as a selector does, and unscheduling it
    // gave that back.
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST_F(SchedulerTest, ACallbackUnschedulingItsOwnKeyedStep) {
    Target* a = make("a");
    int runs = 0;
    scheduler->schedule(
        [&](float) {
            ++runs;
            // The scheduler is running the very callable it is told to drop, so it has to keep it
            // until the call returns.
            scheduler->unschedule("once", a);
        },
        a, 0.0f, false, "once");
    frames(3, 0.1f);
    // Without the removal, interval 0 would give three runs in three frames.
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, BadArgumentsAreRefused) {
    // A null target, selector or function is turned away without registering anything. For a
    // callback, the returned id 0 tells the caller so.
    scheduler->schedule(schedule_selector(Target::tick), nullptr, 0.0f, false);
    scheduler->schedule(nullptr, make("a"), 0.0f, false);
    scheduler->scheduleUpdate(nullptr, 0, false);
    EXPECT_EQ(scheduler->scheduleCallback(nullptr, 0.0f, false), 0u);
    EXPECT_EQ(scheduler->getStepCount(), 0u);
    EXPECT_EQ(scheduler->getUpdateCount(), 0u);
}

}  // namespace
