/*
 * Feeds hand-made touches straight into a TouchDispatcher and checks who hears them, in what
 * order, and who still holds a reference afterwards. Recorder delegates append a line to one
 * shared journal for each call and for their own destruction, so a single comparison covers both
 * call order and lifetime. Hooks on the recorders change the dispatcher's registrations in the
 * middle of an event. The fixture keeps one reference to each recorder and touch it makes, which
 * is the baseline for the reference counts the tests expect. A last test checks the location
 * history of Touch by itself.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

namespace {

using engine::Touch;
using engine::TouchDispatcher;
using engine::TouchPhase;
using Journal = std::vector<std::string>;

// A delegate that writes what it hears as "name.phase#touchId" (standard ones list every touch id of the
// event) and claims on began as told (by `claim` when set). onBegan runs inside its began handler, before
// it answers.
class Recorder : public engine::Ref, public engine::TouchDelegate {
public:
    // The journal is borrowed and must outlive the recorder, since even the destructor writes to
    // it.
    Recorder(Journal* journal, std::string name, bool claims = true)
        : journal_(journal), name_(std::move(name)), claims_(claims) {}
    ~Recorder() override { journal_->push_back(name_ + ".dtor"); }

    // The call is noted before the hook runs, so the journal shows it ahead of anything the hook
    // causes. The answer is read from members after the hook, so a hook that unregisters this
    // recorder relies on the dispatcher keeping it alive until the handler returns.
    bool onTouchBegan(Touch* touch) override {
        note("began", touch);
        if (onBegan) onBegan(touch);
        return claim ? claim(touch) : claims_;
    }
    void onTouchMoved(Touch* touch) override { note("moved", touch); }
    void onTouchEnded(Touch* touch) override { note("ended", touch); }
    void onTouchCancelled(Touch* touch) override { note("cancelled", touch); }
    // Standard delegates have no claim to answer with, so `claim` and `claims_` play no part here.
    // The hook gets the first touch only, and the event must not be empty.
    void onTouchesBegan(const std::vector<Touch*>& touches) override {
        noteAll("began", touches);
        if (onBegan) onBegan(touches.front());
    }
    void onTouchesMoved(const std::vector<Touch*>& touches) override { noteAll("moved", touches); }
    void onTouchesEnded(const std::vector<Touch*>& touches) override { noteAll("ended", touches); }
    void onTouchesCancelled(const std::vector<Touch*>& touches) override { noteAll("cancelled", touches); }

    std::function<void(Touch*)> onBegan;
    // When set, decides touch by touch and overrides the fixed answer in `claims_`.
    std::function<bool(Touch*)> claim;

private:
    void note(const char* phase, Touch* touch) {
        journal_->push_back(name_ + "." + phase + "#" + std::to_string(touch->getTouchId()));
    }
    // One line for the whole call: touches 1 and 3 delivered together give "std.began#1#3", while
    // two separate calls would give two lines.
    void noteAll(const char* phase, const std::vector<Touch*>& touches) {
        std::string line = name_ + "." + phase;
        for (Touch* touch : touches) line += "#" + std::to_string(touch->getTouchId());
        journal_->push_back(line);
    }

    Journal* journal_;
    std::string name_;
    bool claims_;
};

// Owns one reference to each recorder and touch it hands out. A test that gives up a recorder
// early must also take it out of `recorders`, or the destructor would release it a second time.
class TouchDispatcherTest : public ::testing::Test {
protected:
    // The dispatcher goes first, letting go of its delegates and claimed touches while the
    // fixture's own references still keep them alive. Recorders are released in this body because
    // they write a dtor line when freed, and the journal is a member that is destroyed only after
    // the body ends.
    ~TouchDispatcherTest() override {
        dispatcher->release();
        for (Touch* touch : touches) touch->release();
        for (Recorder* recorder : recorders) recorder->release();
    }

    Recorder* make(const std::string& name, bool claims = true) {
        recorders.push_back(new Recorder(&journal, name, claims));
        return recorders.back();
    }
    Touch* touch(int id) {
        auto* made = new Touch();
        // The view and drawing locations are both (id, 0); these tests tell touches apart by id
        // alone.
        made->setTouchInfo(id, engine::Vec2(float(id), 0), engine::Vec2(float(id), 0));
        touches.push_back(made);
        return made;
    }
    // Began, moved and ended for the same touches.
    void fullTouch(const std::vector<Touch*>& event) {
        dispatcher->dispatch(TouchPhase::Began, event);
        dispatcher->dispatch(TouchPhase::Moved, event);
        dispatcher->dispatch(TouchPhase::Ended, event);
    }

    Journal journal;
    TouchDispatcher* dispatcher = new TouchDispatcher();
    std::vector<Recorder*> recorders;  // our references
    std::vector<Touch*> touches;
};

// One delegate of a table row: targeted unless `standard`.
struct DelegateSetup {
    // For a standard row `swallows` and `claims` have no effect: the first is not passed on when
    // registering, the second is never asked for.
    const char* name;
    int priority;
    bool standard;
    bool swallows;
    bool claims;
};

// A row replays one whole touch and compares the complete journal, so an unexpected extra call
// fails it as surely as a missing one.
struct OverlapCase {
    const char* what;
    std::vector<DelegateSetup> delegates;  // registered in this order
    Journal expected;                      // for began, moved, ended of touch 1
};

TEST_F(TouchDispatcherTest, OverlappingTargetedDelegatesFollowPrioritiesAndSwallowing) {
    const OverlapCase cases[] = {
        {"lower numbers first; a swallowing claim hides the touch from the rest",
         {{"high", 5, false, true, true}, {"low", -1, false, false, false}, {"std", -9, true, false, false}},
         {"low.began#1", "high.began#1", "high.moved#1", "high.ended#1"}},
        {"a claim without swallowing passes the touch on to the next and to the standard delegates",
         {{"a", 0, false, false, true}, {"b", 1, false, false, true}, {"std", 0, true, false, false}},
         {"a.began#1", "b.began#1", "std.began#1", "a.moved#1", "b.moved#1", "std.moved#1", "a.ended#1", "b.ended#1",
          "std.ended#1"}},
        {"equal priorities: the one registered last hears first",
         {{"first", 0, false, true, true}, {"second", 0, false, true, true}},
         {"second.began#1", "second.moved#1", "second.ended#1"}},
        {"a refused touch is offered to the next delegate, whose swallowing claim ends it there",
         {{"refuses", 0, false, true, false}, {"below", 3, false, true, true}, {"std", 0, true, false, false}},
         {"refuses.began#1", "below.began#1", "below.moved#1", "below.ended#1"}},
        {"targeted delegates hear before standard ones whatever the priorities",
         {{"std", -100, true, false, false}, {"late", 100, false, false, true}},
         {"late.began#1", "std.began#1", "late.moved#1", "std.moved#1", "late.ended#1", "std.ended#1"}},
        {"standard delegates among themselves: priority, then the one registered last",
         {{"s1", 2, true, false, false}, {"s2", 1, true, false, false}, {"s3", 2, true, false, false}},
         {"s2.began#1", "s3.began#1", "s1.began#1", "s2.moved#1", "s3.moved#1", "s1.moved#1", "s2.ended#1",
          "s3.ended#1", "s1.ended#1"}},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The dispatcher is shared by all rows, so the delegates of the previous row have to leave
        // first. Their recorders stay alive through the fixture's references, and so add no dtor
        // lines to the next row's journal.
        dispatcher->removeAllDelegates();
        journal.clear();
        for (const DelegateSetup& s : c.delegates) {
            Recorder* r = make(s.name, s.claims);
            if (s.standard) {
                dispatcher->addStandardDelegate(r, s.priority);
            } else {
                dispatcher->addTargetedDelegate(r, s.priority, s.swallows);
            }
        }
        // In the first row, "low" at -1 is asked first and refuses, then "high" at 5 claims and
        // swallows. From there on only "high" hears the touch, and "std" gets nothing despite its
        // -9.
        fullTouch({touch(1)});
        EXPECT_EQ(journal, c.expected);
    }
}

TEST_F(TouchDispatcherTest, EachTouchOfAnEventIsClaimedOnItsOwnAndTheRestReachStandardDelegatesTogether) {
    Recorder* two = make("two");
    Recorder* std = make("std");
    two->claim = [](Touch* t) { return t->getTouchId() == 2; };
    dispatcher->addStandardDelegate(std, 0);
    dispatcher->addTargetedDelegate(two, 0, true);

    // Only touch 2 is claimed, and swallowed. Touches 1 and 3 are left over and arrive at the
    // standard delegate in one call, for the move as well as for the beginning.
    std::vector<Touch*> event = {touch(1), touch(2), touch(3)};
    dispatcher->dispatch(TouchPhase::Began, event);
    dispatcher->dispatch(TouchPhase::Moved, event);
    EXPECT_EQ(journal,
              (Journal{"two.began#1", "two.began#2", "two.began#3", "std.began#1#3", "two.moved#2", "std.moved#1#3"}));
    // A move of the claimed touch alone reaches no standard delegate at all.
    journal.clear();
    dispatcher->dispatch(TouchPhase::Moved, {event[1]});
    EXPECT_EQ(journal, Journal{"two.moved#2"});
}

TEST_F(TouchDispatcherTest, ADelegateRemovedDuringAnEventIsSkippedAndLivesUntilTheEventIsDelivered) {
    // It refuses, because a swallowing claim would by itself keep the touches from the victim and
    // hide whether the removal worked.
    Recorder* first = make("first", false);
    Recorder* victim = make("victim");
    Recorder* std = make("std");
    dispatcher->addTargetedDelegate(victim, 1, true);
    dispatcher->addTargetedDelegate(first, 0, true);
    dispatcher->addStandardDelegate(std, 0);
    // Only the dispatcher holds the victim now.
    victim->release();
    // The victim was made second, hence index 1. The fixture has just given up its reference and
    // must not release it again.
    recorders.erase(recorders.begin() + 1);
    first->onBegan = [this, victim](Touch* t) {
        // The hook runs for both touches of the event, but the removal happens once, while touch 1
        // is being offered. The victim must then be passed over for touch 1 and for touch 2.
        if (t->getTouchId() == 1) dispatcher->removeDelegate(victim);
    };
    dispatcher->dispatch(TouchPhase::Began, {touch(1), touch(2)});
    // Marks the return of dispatch, so a dtor line before it shows that the victim was freed
    // inside the call and not later.
    journal.push_back("delivered");
    // The victim is asked about neither touch, both reach the standard delegate, and the victim is freed
    // only once the whole event has been delivered.
    EXPECT_EQ(journal, (Journal{"first.began#1", "first.began#2", "std.began#1#2", "victim.dtor", "delivered"}));
}

TEST_F(TouchDispatcherTest, ADelegateRemovingItselfFinishesItsHandlerAndHearsNoMore) {
    Recorder* self = make("self");
    Recorder* below = make("below");
    dispatcher->addTargetedDelegate(below, 1, true);
    dispatcher->addTargetedDelegate(self, 0, true);
    self->release();
    recorders.erase(recorders.begin());
    // This closure is stored in the recorder it removes. Freeing the recorder at once would
    // destroy the closure while it is still running, and the line after the removal would use dead
    // captures.
    self->onBegan = [this, self](Touch*) {
        dispatcher->removeDelegate(self);
        journal.push_back("still here");
    };
    Touch* t = touch(7);
    // Its claim still counts for this event (it swallows), so `below` is not asked.
    dispatcher->dispatch(TouchPhase::Began, {t});
    EXPECT_EQ(journal, (Journal{"self.began#7", "still here", "self.dtor"}));
    // The claim went with it: the touch it held is released, and its moves reach no one.
    EXPECT_EQ(t->getReferenceCount(), 1u);
    journal.clear();
    dispatcher->dispatch(TouchPhase::Moved, {t});
    EXPECT_TRUE(journal.empty());
}

// Registration changes made from a handler are queued, except that a removed delegate stops
// hearing at once. The hook mixes adding, removing and a new priority to pin down their combined
// result.
TEST_F(TouchDispatcherTest, ChangesDuringAnEventApplyInOrderOnceItIsDelivered) {
    Recorder* host = make("host");
    Recorder* added = make("added");
    Recorder* readded = make("readded");
    Recorder* dropped = make("dropped");
    // Refuses, but is still asked after the host because the host claims without swallowing.
    Recorder* moved = make("moved", false);
    dispatcher->addTargetedDelegate(host, 0, false);
    dispatcher->addTargetedDelegate(readded, 5, false);
    dispatcher->addTargetedDelegate(moved, 10, false);
    host->onBegan = [&](Touch*) {
        dispatcher->addTargetedDelegate(added, -5, false);
        dispatcher->removeDelegate(readded);
        dispatcher->addTargetedDelegate(readded, -4, false);  // remove then add: registered again
        dispatcher->addStandardDelegate(dropped, 0);
        dispatcher->removeDelegate(dropped);  // add then remove: not registered
        dispatcher->setPriority(-10, moved);
        EXPECT_FALSE(dispatcher->isTargetedDelegate(added));  // not yet
        EXPECT_FALSE(dispatcher->isTargetedDelegate(readded));
    };
    dispatcher->dispatch(TouchPhase::Began, {touch(1)});
    // Nothing queued hears the current event; the priority change does not reorder it either.
    EXPECT_EQ(journal, (Journal{"host.began#1", "moved.began#1"}));
    // Without this the second touch would run the same changes again.
    host->onBegan = nullptr;
    journal.clear();
    dispatcher->dispatch(TouchPhase::Began, {touch(2)});
    // The queued changes now hold, giving the priorities -10, -5, -4 and 0. No claim swallows, so
    // all four are asked in that order.
    EXPECT_EQ(journal, (Journal{"moved.began#2", "added.began#2", "readded.began#2", "host.began#2"}));
    EXPECT_FALSE(dispatcher->isStandardDelegate(dropped));
    // Only the fixture's reference is left, so the cancelled registration kept none.
    EXPECT_EQ(dropped->getReferenceCount(), 1u);
}

TEST_F(TouchDispatcherTest, RemovingEveryoneDuringAnEventSilencesTheRestOfIt) {
    // Refusing leaves the removal as the only reason why the other two hear nothing.
    Recorder* first = make("first", false);
    Recorder* second = make("second");
    Recorder* std = make("std");
    dispatcher->addTargetedDelegate(first, 0, true);
    dispatcher->addTargetedDelegate(second, 1, true);
    dispatcher->addStandardDelegate(std, 0);
    first->onBegan = [this](Touch*) { dispatcher->removeAllDelegates(); };
    dispatcher->dispatch(TouchPhase::Began, {touch(1)});
    EXPECT_EQ(journal, Journal{"first.began#1"});
    for (Recorder* r : recorders) EXPECT_EQ(r->getReferenceCount(), 1u);
}

TEST_F(TouchDispatcherTest, DelegatesAndClaimedTouchesAreRetainedWhileRegisteredAndAddedOnce) {
    engine::LogRecorder logs;
    Recorder* r = make("r");
    dispatcher->addTargetedDelegate(r, 0, true);
    // One reference is the fixture's, the other the dispatcher's.
    EXPECT_EQ(r->getReferenceCount(), 2u);
    // The second registration is refused with a log line and takes no further reference, even
    // though its priority and swallowing differ.
    dispatcher->addTargetedDelegate(r, 3, false);
    EXPECT_TRUE(logs.contains("added twice"));
    EXPECT_EQ(r->getReferenceCount(), 2u);
    Touch* t = touch(1);
    dispatcher->dispatch(TouchPhase::Began, {t});
    EXPECT_EQ(t->getReferenceCount(), 2u);  // the claim holds it
    dispatcher->dispatch(TouchPhase::Cancelled, {t});
    EXPECT_EQ(t->getReferenceCount(), 1u);
    EXPECT_EQ(journal, (Journal{"r.began#1", "r.cancelled#1"}));
    // A delegate still holding a claim when the dispatcher goes lets go of both.
    dispatcher->dispatch(TouchPhase::Began, {t});
    dispatcher->release();
    // The fixture's destructor releases `dispatcher`, so a fresh one has to take the place of the
    // one just let go.
    dispatcher = new TouchDispatcher();
    EXPECT_EQ(r->getReferenceCount(), 1u);
    EXPECT_EQ(t->getReferenceCount(), 1u);
}

// The first setTouchInfo fills start, previous and current alike. Each later call moves current
// into previous and leaves start alone, so the delta covers the last step only: (6,9) minus (3,5)
// is (3,4).
TEST(TouchTest, KeepsStartPreviousAndCurrentLocationsInBothSpaces) {
    Touch touch;
    touch.setTouchInfo(4, engine::Vec2(10, 20), engine::Vec2(1, 2));
    EXPECT_EQ(touch.getTouchId(), 4);
    EXPECT_EQ(touch.getStartLocation(), engine::Vec2(1, 2));
    EXPECT_EQ(touch.getPreviousLocation(), engine::Vec2(1, 2));
    touch.setTouchInfo(4, engine::Vec2(30, 40), engine::Vec2(3, 5));
    touch.setTouchInfo(4, engine::Vec2(50, 60), engine::Vec2(6, 9));
    EXPECT_EQ(touch.getLocation(), engine::Vec2(6, 9));
    EXPECT_EQ(touch.getPreviousLocation(), engine::Vec2(3, 5));
    EXPECT_EQ(touch.getStartLocation(), engine::Vec2(1, 2));
    EXPECT_EQ(touch.getDelta(), engine::Vec2(3, 4));
    EXPECT_EQ(touch.getLocationInView(), engine::Vec2(50, 60));
    EXPECT_EQ(touch.getPreviousLocationInView(), engine::Vec2(30, 40));
    EXPECT_EQ(touch.getStartLocationInView(), engine::Vec2(10, 20));
}

}  // namespace
