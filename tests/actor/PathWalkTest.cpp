/*
 * Checks single ticks of the StateManager on a RecordingActor: arrival, path indexes out of range,
 * the movement-only tick, and handlers that change the path or the attached actors while a tick is
 * running. The walk tests place the actor, order a path with StartWalk and choose speed and dt so
 * that the step is a round number. Handlers set in onEvent run inside the tick that raises the
 * event, so the checks after it show which state the tick left behind.
 */
#include <gtest/gtest.h>

#include "RecordingActor.h"
#include "src/actor/StateManager.h"

namespace {
using Log = std::vector<std::string>;
using Legs = std::vector<std::pair<fVector2, fVector2>>;

void Tick(RecordingActor& actor, float dt) {
    actor.GetStateManager()->Tick(&actor, dt);
}

// An empty path ends on the first tick in live idle; only the player's actor and its mount hear it.
TEST(PathWalk, AnEmptyPathFinishesOnTheFirstTick) {
    for (int type : {0, 1, 2, 16, 512, 1024, 1025, 0x603}) {
        ActorRef actor(RecordingActor::Create());
        actor->SetType(type);
        actor->setPosition(fVector2(3, 4));
        actor->StartWalk({});
        actor->TakeLog();
        Tick(*actor, 0.028f);
        EXPECT_EQ(actor->GetCurActionState(), ActorAction::ELiveIdleAction);
        EXPECT_EQ(actor->GetStateManager()->GetCurMovementState(), ActorMovement::EIdleMovement);
        const Log log = actor->TakeLog();
        const bool heard = std::find(log.begin(), log.end(), "event moveFinish") != log.end();
        // 0x401 joins bits 1 and 1024, so 1, 1024, 1025 and 0x603 hear the event, while 0, 2, 16
        // and 512 do not.
        EXPECT_EQ(heard, (type & 0x401) != 0) << type;
        EXPECT_EQ(actor->GetPos().x, 3.0f);
    }
}

TEST(PathWalk, AStepExactlyAsLongAsTheRestArrives) {
    ActorRef actor(RecordingActor::Create());
    actor->SetSpeed(100);
    actor->setPosition(fVector2(0, 0));
    // A 3-4-5 triangle: 30 and 40 give exactly 50, so the squares are both 2500 and rounding
    // cannot decide the case.
    actor->StartWalk({{fVector2(0, 0), fVector2(30, 40)}});
    Tick(*actor, 0.5f);  // step 50, distance 50
    EXPECT_EQ(actor->GetPos().x, 30.0f);
    EXPECT_EQ(actor->GetPos().y, 40.0f);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::ELiveIdleAction);
    EXPECT_EQ(actor->GetPathIndex(), 0);
    EXPECT_TRUE(actor->GetPath().GetPath().empty());

    // A hair shorter step moves partway.
    actor->StartWalk({{fVector2(30, 40), fVector2(60, 80)}});
    // The step is 49.99 against 50 left, so the actor must still be in the move action.
    Tick(*actor, 0.4999f);
    EXPECT_LT(actor->GetPos().x, 60.0f);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::EMoveAction);
}

TEST(PathWalk, AnIndexOutsideThePathFinishesWithoutReadingALeg) {
    // One index below the path, the first one past its two legs, and one far beyond, so a check of
    // only one end would fail.
    for (int index : {-1, 2, 1 << 30}) {
        ActorRef actor(RecordingActor::Create());
        actor->setPosition(fVector2(1, 1));
        actor->StartWalk({{fVector2(1, 1), fVector2(100, 1)}, {fVector2(100, 1), fVector2(100, 100)}});
        actor->SetPathIndex(index);
        Tick(*actor, 0.028f);
        EXPECT_EQ(actor->GetPos().x, 1.0f);
        EXPECT_EQ(actor->GetStateManager()->GetCurMovementState(), ActorMovement::EIdleMovement);
        EXPECT_EQ(actor->GetPathIndex(), 0);
    }
}

// A script answering "newPathTarget" with a new order to go replaces the path in the middle of the
// tick that raised it: the walk turns towards the new path's leg and follows it.
TEST(PathWalk, ANewPathGivenDuringNewPathTargetIsWalked) {
    ActorRef actor(RecordingActor::Create());
    actor->SetType(objPlayerSelf);
    actor->SetSpeed(100);
    actor->setPosition(fVector2(0, 0));
    int calls = 0;
    actor->onEvent = [&calls](RecordingActor& a, const std::string& name) {
        // The counter goes up only when the name matches, because || stops early, so it counts
        // "newPathTarget" events and only the first one orders a new path.
        if (name != "newPathTarget" || calls++ > 0) return;
        a.StartWalk({{fVector2(10, 0), fVector2(10, -200)}});
    };
    actor->StartWalk({{fVector2(0, 0), fVector2(10, 0)},
                      {fVector2(10, 0), fVector2(500, 0)},
                      {fVector2(500, 0), fVector2(500, 500)}});
    // The step of 10 covers the whole first leg, so this tick reaches the corner and raises the
    // event.
    Tick(*actor, 0.1f);
    EXPECT_EQ(actor->GetPathIndex(), 0);
    // The new leg has dx 0 and dy -200, which is direction 4. Turning along the old second leg, dx
    // 490 and dy 0, would have given 2.
    EXPECT_EQ(actor->GetDir(), 4);
    // The new leg is 200 long and takes 20 ticks of 10; the spare ones show that the finished walk
    // stays at its end.
    for (int i = 0; i < 25; ++i) Tick(*actor, 0.1f);
    EXPECT_EQ(actor->GetPos().x, 10.0f);
    EXPECT_EQ(actor->GetPos().y, -200.0f);
    EXPECT_EQ(actor->GetStateManager()->GetCurMovementState(), ActorMovement::EIdleMovement);
}

TEST(PathWalk, APathEmptiedDuringNewPathTargetEndsTheWalkOnTheNextTick) {
    ActorRef actor(RecordingActor::Create());
    actor->SetType(objMountSelf);
    actor->SetSpeed(100);
    actor->setPosition(fVector2(0, 0));
    actor->onEvent = [](RecordingActor& a, const std::string& name) {
        // The path vanishes after the actor was put on the corner but before the turn, so the tick
        // must not read a next leg.
        if (name == "newPathTarget") a.GetPath().ClearPath();
    };
    actor->StartWalk({{fVector2(0, 0), fVector2(5, 0)}, {fVector2(5, 0), fVector2(500, 0)}});
    Tick(*actor, 0.1f);
    EXPECT_EQ(actor->GetPos().x, 5.0f);
    // Emptying the path does not end the walk by itself: the actor stays in the move action until
    // the next tick finds no leg.
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::EMoveAction);
    actor->TakeLog();
    Tick(*actor, 0.1f);
    EXPECT_EQ(actor->GetPos().x, 5.0f);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::ELiveIdleAction);
    // The order matters: the live idle animation starts before the event is raised.
    EXPECT_EQ(actor->TakeLog(), (Log{"play 10", "event moveFinish"}));
}

// "moveFinish" comes last, so a script may order the next walk from it.
TEST(PathWalk, AWalkOrderedDuringMoveFinishGoesOn) {
    ActorRef actor(RecordingActor::Create());
    actor->SetType(objPlayerSelf);
    actor->SetSpeed(100);
    actor->setPosition(fVector2(0, 0));
    bool ordered = false;
    actor->onEvent = [&ordered](RecordingActor& a, const std::string& name) {
        if (name != "moveFinish" || ordered) return;
        ordered = true;
        a.StartWalk({{fVector2(10, 0), fVector2(10, 100)}});
    };
    actor->StartWalk({{fVector2(0, 0), fVector2(10, 0)}});
    // The step of 50 is longer than the 10 left, so the actor stops at the corner and the walk
    // finishes in this tick.
    Tick(*actor, 0.5f);
    EXPECT_TRUE(ordered);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::EMoveAction);
    EXPECT_EQ(actor->GetStateManager()->GetCurMovementState(), ActorMovement::EMoveMovement);
    // The ordered leg is still there, so the old path was cleared before the event; clearing it
    // afterwards would have wiped the new order.
    EXPECT_EQ(actor->GetPath().GetPath().size(), 1u);
    Tick(*actor, 0.5f);
    // Exactly one step of 50 along the new leg: the 40 left over from the finishing tick were not
    // carried into it.
    EXPECT_EQ(actor->GetPos().y, 50.0f);
    EXPECT_EQ(actor->GetDir(), 0);
}

// An effect's end rule raises "effectEnd" before it goes back to idle: the handler may hang new
// actors on it or take them off, and the idle switch reaches exactly the list it left.
TEST(PathWalk, EffectEndHandlersMayChangeTheAttachedActors) {
    ActorRef effect(RecordingActor::Create());
    RecordingActor* old = RecordingActor::Create();
    ActorRef fresh(RecordingActor::Create());
    old->SetAttach(true);
    fresh->SetAttach(true);
    effect->AttachActor(old);
    // The test releases old once it is attached, and does not use the pointer after the handler
    // has detached it.
    old->ReleaseActor();
    effect->onEvent = [&](RecordingActor& a, const std::string& name) {
        if (name != "effectEnd") return;
        a.DetachActor(old);
        a.AttachActor(fresh.get());
    };
    effect->SetCurActionState(ActorAction::EEffectAction, 1.0f, false, false);
    // This flag makes the next tick apply the effect's end rule, which raises "effectEnd".
    effect->SetAnimNotifyStop(true);
    Tick(*effect, 0.028f);
    EXPECT_TRUE(effect->IsDeleteMarked());
    EXPECT_EQ(fresh->GetCurActionState(), ActorAction::EIdleAction);
    EXPECT_EQ(effect->GetAttachedActors(), std::vector<StateActor*>{fresh.get()});
}

TEST(PathWalk, TheReducedTickWalksWithoutTheActionRules) {
    ActorRef actor(RecordingActor::Create());
    actor->setPosition(fVector2(0, 0));
    actor->StartWalk({{fVector2(0, 0), fVector2(0, 300)}});
    actor->TakeLog();
    actor->GetStateManager()->TickMovement(actor.get(), 0.5f);
    // No speed is set in this test, so 50 after half a time unit relies on the actor starting with
    // speed 100.
    EXPECT_EQ(actor->GetPos().y, 50.0f);
    EXPECT_EQ(actor->GetDir(), 0);
    EXPECT_TRUE(actor->TakeLog().empty());  // no direction refresh
    // The turn stays pending, because the action rules that would answer it did not run.
    EXPECT_TRUE(actor->IsDirChanged());
}
}  // namespace
