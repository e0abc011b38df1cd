/*
 * Drives real actors and their state managers by hand and compares the lines the recording actor
 * logs with what the states should do. The usual path is to set an action on a fresh actor, empty
 * the log with TakeLog, raise the animation-finished flag or turn the actor, tick the manager, and
 * read back the state and the new lines. No frame loop runs, so time passes only through Tick. The
 * state objects sit in static tables shared between actors, which is why the last test needs the
 * earlier ones to have released theirs.
 */
#include <gtest/gtest.h>

#include "RecordingActor.h"
#include "engine/base/Log.h"
#include "src/actor/ActionStates.h"
#include "src/actor/StateManager.h"

namespace {
using Log = std::vector<std::string>;

// Seconds per tick. The timed-state test depends on it: three ticks make 0.084 s and four make
// 0.112 s, on either side of its 0.1 s duration.
const float kFrame = 0.028f;

TEST(GetNewDir, ChoosesAmongEightDirectionsWithADeadZoneOf25) {
    struct Case {
        float dx, dy;
        int fallback, expected;
    };
    // An axis counts only when its offset is strictly beyond 25. With (25, 26) x is ignored and
    // the result is 0, straight along positive y; with (25.001, 26) both count and it is the
    // diagonal 1. When neither axis counts, the fallback comes back unchanged, even -1.
    const Case cases[] = {
        {25.0f, 26.0f, 5, 0},    {25.001f, 26.0f, 5, 1},    {25.0f, 25.0f, 5, 5},       {-25.0f, -25.0f, 3, 3},
        {0.0f, 0.0f, -1, -1},    {25.001f, 25.0f, 5, 2},    {25.001f, -25.0f, 5, 2},    {25.001f, -25.001f, 5, 3},
        {0.0f, -25.001f, 5, 4},  {-25.0f, -25.001f, 5, 4},  {-25.001f, -25.001f, 5, 5}, {-25.001f, 0.0f, 5, 6},
        {-25.001f, 25.0f, 5, 6}, {-25.001f, 25.001f, 5, 7}, {-25.0f, 25.001f, 5, 0},    {1e6f, 1e6f, 5, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StateActor::GetNewDir(fVector2(0, 0), fVector2(c.dx, c.dy), c.fallback), c.expected)
            << c.dx << ", " << c.dy;
    // The offsets are taken in single precision from the two points.
    EXPECT_EQ(StateActor::GetNewDir(fVector2(1000.5f, 7), fVector2(1025.5f, 33), 6), 0);
}

// Every action state: what entering it plays, and what its tick does once the animation finished.
TEST(ActionStates, EnterPlaysTheStateAnimationAndEndRulesActOnceTheAnimationFinished) {
    struct Case {
        int action;
        // The animation number is not the action number: action 2 plays 8, and actions 7 and 10
        // both play 2.
        int anim;
        int afterEnd;  // the action after a tick with the animation finished
        // Order matters here: action 10 sends its event before idle's animation starts, and action
        // 8 resets the colour after it.
        Log endCalls;
    };
    const Case cases[] = {
        {0, 0, 0, {}},
        {1, 1, 1, {}},
        {2, 8, 2, {}},
        {3, 3, 0, {"play 0"}},
        {4, 4, 0, {"play 0"}},
        {5, 5, 0, {"play 0"}},
        {6, 6, 0, {"play 0"}},
        {7, 2, 0, {"play 0"}},
        {8, 7, 0, {"play 0", "color 255 255 255"}},
        {9, 9, 9, {}},
        {10, 2, 0, {"event effectEnd", "play 0"}},
        {11, 10, 11, {}},
        {12, 11, 12, {}},
        {13, 12, 13, {}},
        {14, 13, 14, {}},
        {15, 14, 15, {}},
        {16, 15, 16, {}},
        {17, 16, 15, {"play 14"}},
        {18, 17, 16, {"play 15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        // ActorRef takes over the reference that Create hands out, so the actor dies at the end of
        // each pass and no state carries over to the next case.
        ActorRef actor(RecordingActor::Create());
        actor->SetCurActionState(c.action, 1.5f, false, false);
        EXPECT_EQ(actor->GetCurActionState(), c.action);
        // TakeLog also empties the log, so the later comparisons see only what the ticks add.
        EXPECT_EQ(actor->TakeLog(), Log{"play " + std::to_string(c.anim)});
        // Nothing happens while the animation runs.
        actor->GetStateManager()->Tick(actor.get(), kFrame);
        EXPECT_EQ(actor->GetCurActionState(), c.action);
        EXPECT_TRUE(actor->TakeLog().empty());

        // The recording actor plays nothing, so the test itself has to report that the animation
        // finished.
        actor->SetAnimNotifyStop(true);
        actor->GetStateManager()->Tick(actor.get(), kFrame);
        EXPECT_EQ(actor->GetCurActionState(), c.afterEnd);
        EXPECT_EQ(actor->TakeLog(), c.endCalls);
        // The end rules keep the logical action the caller asked for.
        EXPECT_EQ(actor->GetLogicAction(), c.action);
        // Ending the effect action only marks the actor. It stays alive until ActorRef releases
        // it, so reading it here is valid.
        EXPECT_EQ(actor->IsDeleteMarked(), c.action == ActorAction::EEffectAction);
        // Every case was entered at rate 1.5, so a rate of 1.0 shows that the end rule set it for
        // the state it switched to.
        if (c.afterEnd != c.action) {
            EXPECT_FLOAT_EQ(actor->GetAnimRate(), 1.0f);
        }
    }
}

TEST(ActionStates, ABeatenActorReturnsToIdleEvenWhenIdleIsCurrent) {
    ActorRef actor(RecordingActor::Create());
    actor->SetCurActionState(ActorAction::EIdleAction, 1.0f, false, false);
    actor->TakeLog();
    // The beaten state's rule forces idle: with idle current it re-enters.
    BeatenActionState beaten;
    // The local beaten state is ticked directly, bypassing the manager, so idle is still the
    // current action when the rule forces idle.
    actor->SetAnimNotifyStop(true);
    beaten.Tick(actor.get(), kFrame);
    // Forcing the state that is already current logs its animation twice, whereas a real change of
    // state logs it once.
    EXPECT_EQ(actor->TakeLog(), (Log{"play 0", "play 0", "color 255 255 255"}));
    // Null actors are ignored by every state.
    beaten.Enter(nullptr);
    beaten.Tick(nullptr, kFrame);
}

// Any state may follow any other; the same state again does nothing unless forced.
TEST(StateManager, EveryActionMayFollowEveryOther) {
    // Each pair gets its own actor, so an earlier transition cannot influence a later one. The
    // assertions stop at the first bad pair, and the message names it.
    for (int from = 0; from < ActorAction::EMaxAction; ++from)
        for (int to = 0; to < ActorAction::EMaxAction; ++to) {
            ActorRef actor(RecordingActor::Create());
            actor->SetCurActionState(from, 1.0f, false, false);
            actor->TakeLog();
            actor->SetCurActionState(to, 1.0f, false, false);
            ASSERT_EQ(actor->GetCurActionState(), to) << from << " -> " << to;
            // A change logs exactly one line, the new state's animation, so leaving a state must
            // log nothing. An unforced repeat logs nothing at all.
            ASSERT_EQ(actor->TakeLog().size(), from == to ? 0u : 1u) << from << " -> " << to;
        }
}

TEST(StateManager, AForcedReEntryRestartsTheAnimation) {
    ActorRef actor(RecordingActor::Create());
    actor->SetCurActionState(ActorAction::EAttackAction, 1.0f, false, false);
    actor->TakeLog();
    // A different rate alone does not restart the animation: without force, the same action is
    // still treated as a repeat.
    actor->SetCurActionState(ActorAction::EAttackAction, 2.0f, false, false);
    EXPECT_TRUE(actor->TakeLog().empty());
    actor->SetCurActionState(ActorAction::EAttackAction, 2.0f, true, false);
    EXPECT_EQ(actor->TakeLog(), (Log{"play 3", "play 3"}));
    // The movement slot exits and enters even its current state.
    StateManager* manager = actor->GetStateManager();
    // The manager is called directly with entries of the shared table, and the second, identical
    // call must still report success.
    EXPECT_TRUE(manager->SetMovementState(actor.get(), StateActor::sMovementStateAry[0]));
    EXPECT_TRUE(manager->SetMovementState(actor.get(), StateActor::sMovementStateAry[0]));
}

TEST(StateManager, NullArgumentsAndBlockedSlotsAreRefused) {
    ActorRef actor(RecordingActor::Create());
    // This manager is separate from the actor's own and has entered no state yet. It reports that
    // as EMaxAction, one past the last real action, and does not count as idle.
    StateManager manager;
    EXPECT_FALSE(manager.IsIdle());
    EXPECT_EQ(manager.GetCurActionState(), ActorAction::EMaxAction);
    EXPECT_FALSE(manager.SetActionState(actor.get(), nullptr, true));
    EXPECT_FALSE(manager.SetActionState(nullptr, StateActor::sActionStateAry[0], true));
    EXPECT_FALSE(manager.SetMovementState(nullptr, StateActor::sMovementStateAry[0]));
    EXPECT_FALSE(manager.SetMovementState(actor.get(), nullptr));
    EXPECT_FALSE(manager.SetPostureState(actor.get(), nullptr));

    manager.Block(EActionState);
    manager.Block(EMovementState);
    // The force argument is true here, and a block still wins over it.
    EXPECT_FALSE(manager.SetActionState(actor.get(), StateActor::sActionStateAry[0], true));
    EXPECT_FALSE(manager.SetMovementState(actor.get(), StateActor::sMovementStateAry[1]));
    EXPECT_EQ(manager.GetCurActionState(), ActorAction::EMaxAction);
    // Only the action slot is opened again. The movement slot stays blocked for the check at the
    // end of the test.
    manager.UnBlock(EActionState);
    EXPECT_TRUE(manager.SetActionState(actor.get(), StateActor::sActionStateAry[0], true));
    // Slot numbers outside 0..2 change nothing.
    for (int type : {-1, 3, 100}) {
        manager.Block(type);
        manager.UnBlock(type);
        EXPECT_FALSE(manager.IsBlocked(type));
    }
    // The calls with bad slot numbers must not have spilled into the neighbouring slots: movement
    // is still blocked and posture still open.
    EXPECT_TRUE(manager.IsBlocked(EMovementState));
    EXPECT_FALSE(manager.IsBlocked(EPostureState));
}

TEST(StateActor, ABlockedActionSlotKeepsTheStateWhileTheWalkGoesOn) {
    ActorRef actor(RecordingActor::Create());
    actor->setPosition(fVector2(0, 0));
    actor->StartWalk({{fVector2(0, 0), fVector2(10, 0)}});
    actor->GetStateManager()->Block(EActionState);
    actor->TakeLog();
    // Even a forced change is refused, and the actor keeps the move action that StartWalk gave it.
    actor->SetCurActionState(ActorAction::ESpellAction, 1.0f, true, false);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::EMoveAction);
    // One second is enough for the 10-unit leg. The actor must stop exactly at its end without
    // overshooting, and the movement slot returns to idle by itself.
    actor->GetStateManager()->Tick(actor.get(), 1.0f);
    EXPECT_EQ(actor->GetPos().x, 10.0f);
    EXPECT_EQ(actor->GetStateManager()->GetCurMovementState(), ActorMovement::EIdleMovement);
    // The action slot is blocked independently of movement, so arriving does not take the actor
    // out of its move action.
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::EMoveAction);
    actor->GetStateManager()->UnBlock(EActionState);
    actor->SetCurActionState(ActorAction::ESpellAction, 1.0f, false, false);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::ESpellAction);
}

TEST(StateActor, IdleMeansIdleOrLiveIdle) {
    for (int action = 0; action < ActorAction::EMaxAction; ++action) {
        ActorRef actor(RecordingActor::Create());
        // An actor that has not been given an action is not idle, so callers cannot use IsIdle to
        // detect a fresh actor.
        EXPECT_FALSE(actor->IsIdle());
        EXPECT_EQ(actor->GetCurActionState(), ActorAction::EMaxAction);
        actor->SetCurActionState(action, 1.0f, false, false);
        EXPECT_EQ(actor->IsIdle(), action == 0 || action == 11) << action;
    }
}

// Values past the tables are ignored quietly; negative ones would index before them and are
// refused with a log line.
TEST(StateActor, OutOfRangeStateNumbersLeaveTheStateAlone) {
    ActorRef actor(RecordingActor::Create());
    // The rate of 2.0 differs from the 3.0 passed in the bad calls below, so a setter that stored
    // its arguments before checking the number would be caught.
    actor->SetCurActionState(ActorAction::ESpellAction, 2.0f, false, false);
    actor->SetCurMovementState(ActorMovement::EIdleMovement);
    actor->TakeLog();
    engine::LogRecorder quiet;
    // 19 equals EMaxAction, the first number past the action table. The same values are also past
    // the shorter movement table.
    for (int action : {19, 20, 1 << 30}) {
        actor->SetCurActionState(action, 3.0f, true, false);
        actor->SetCurActionStateForDur(action, 3.0f, true);
        actor->SetCurMovementState(action);
    }
    EXPECT_TRUE(quiet.lines().empty());

    // A second recorder keeps the refusals apart from the calls above, which had to stay silent.
    engine::LogRecorder refused;
    // The last value is the smallest int, written as a subtraction because 2147483648 does not fit
    // an int literal.
    for (int action : {-1, -19, -2147483647 - 1}) {
        actor->SetCurActionState(action, 3.0f, true, false);
        actor->SetCurActionStateForDur(action, 3.0f, true);
        actor->SetCurMovementState(action);
    }
    // Three values through three setters give nine lines, one for each refused call.
    EXPECT_EQ(refused.lines().size(), 9u);
    EXPECT_NE(refused.lines()[0].find("refused"), std::string::npos) << refused.lines()[0];
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::ESpellAction);
    EXPECT_EQ(actor->GetLogicAction(), ActorAction::ESpellAction);
    EXPECT_FLOAT_EQ(actor->GetAnimRate(), 2.0f);
    EXPECT_TRUE(actor->IsRateMode());
    EXPECT_EQ(actor->GetStateManager()->GetCurMovementState(), ActorMovement::EIdleMovement);
    EXPECT_TRUE(actor->TakeLog().empty());
}

TEST(StateActor, TimedStatesStretchTheAnimationOrFallBackToRateOne) {
    ActorRef actor(RecordingActor::Create());
    // A state set by duration leaves rate mode, and the stored duration is what the visual must
    // stretch the animation to.
    actor->SetCurActionStateForDur(ActorAction::EAttack2Action, 0.75f, false);
    EXPECT_EQ(actor->GetCurActionState(), ActorAction::EAttack2Action);
    EXPECT_EQ(actor->GetLogicAction(), ActorAction::EAttack2Action);
    EXPECT_FALSE(actor->IsRateMode());
    EXPECT_FLOAT_EQ(actor->GetAnimDuration(), 0.75f);

    // Setting a state by rate switches the actor back to rate mode. The unusual 0.5 also lets the
    // loop below show that the old rate is replaced.
    actor->SetCurActionState(ActorAction::EIdleAction, 0.5f, false, false);
    EXPECT_TRUE(actor->IsRateMode());
    EXPECT_FLOAT_EQ(actor->GetAnimRate(), 0.5f);
    // A duration of zero or less cannot be stretched to, so the state is still entered, but in
    // rate mode at 1.0.
    for (float duration : {0.0f, -1.0f}) {
        actor->SetCurActionStateForDur(ActorAction::ESpellAction, duration, true);
        EXPECT_TRUE(actor->IsRateMode());
        EXPECT_FLOAT_EQ(actor->GetAnimRate(), 1.0f);
    }
}

// A visual that plays each animation for the actor's duration and reports its end when the time is
// up, as the frame's actions run before the actors tick: a timed state ending inside a frame goes
// back to idle on that frame's tick, exactly once.
TEST(StateActor, ATimedStateEndingInsideAFrameEndsOnThatFramesTick) {
    ActorRef actor(RecordingActor::Create());
    float played = 0.0f;
    // This runs on every animation start. It restarts the clock and lowers the finished flag,
    // which would otherwise stay raised into the next state.
    actor->onPlay = [&played](RecordingActor& a, ELogicAnim) {
        played = 0.0f;
        a.SetAnimNotifyStop(false);
    };
    actor->SetCurActionStateForDur(ActorAction::EAttackAction, 0.1f, false);
    actor->TakeLog();
    std::vector<int> actions;
    for (int frame = 1; frame <= 6; ++frame) {
        played += kFrame;
        // The flag must be raised before the tick so that the end is seen in the same frame. Rate
        // mode is skipped because idle, entered when the attack ends, has no duration to reach.
        if (!actor->IsRateMode() && played >= actor->GetAnimDuration()) actor->SetAnimNotifyStop(true);
        actor->GetStateManager()->Tick(actor.get(), kFrame);
        actions.push_back(actor->GetCurActionState());
    }
    // 0.1 s ends in the fourth frame (0.084 to 0.112).
    EXPECT_EQ(actions, (std::vector<int>{3, 3, 3, 0, 0, 0}));
    // A single line over six frames shows that idle was entered once and not again on the later
    // ticks.
    EXPECT_EQ(actor->TakeLog(), Log{"play 0"});
}

TEST(StateActor, FollowingAttachedActorsTakeTheOwnersStateAndDirection) {
    ActorRef owner(RecordingActor::Create());
    ActorRef follower(RecordingActor::Create());
    ActorRef loose(RecordingActor::Create());
    ActorRef grandChild(RecordingActor::Create());
    // The attach flag decides whether an attached actor follows its owner. The loose actor is
    // attached as well but does not have the flag, so it keeps its own state and direction.
    follower->SetAttach(true);
    grandChild->SetAttach(true);
    EXPECT_TRUE(owner->AttachActor(follower.get()));
    EXPECT_TRUE(owner->AttachActor(loose.get()));
    EXPECT_TRUE(follower->AttachActor(grandChild.get()));
    // Attaching twice, attaching an actor to itself and attaching null are all refused, and the
    // repeat must not take another reference.
    EXPECT_FALSE(owner->AttachActor(follower.get()));
    EXPECT_FALSE(owner->AttachActor(owner.get()));
    EXPECT_FALSE(owner->AttachActor(nullptr));
    // One reference belongs to the test's ActorRef and one to the owner's list.
    EXPECT_EQ(follower->Refs(), 2);

    owner->SetCurActionState(ActorAction::EMoveAction, 1.5f, false, false);
    // The change passes down the chain: the grandchild is attached only to the follower, yet it
    // receives the owner's action and rate.
    EXPECT_EQ(follower->GetCurActionState(), ActorAction::EMoveAction);
    EXPECT_EQ(grandChild->GetCurActionState(), ActorAction::EMoveAction);
    EXPECT_FLOAT_EQ(grandChild->GetAnimRate(), 1.5f);
    EXPECT_EQ(loose->GetCurActionState(), ActorAction::EMaxAction);
    owner->SetCurActionStateForDur(ActorAction::ESpellAction, 0.5f, false);
    EXPECT_EQ(grandChild->GetCurActionState(), ActorAction::ESpellAction);
    EXPECT_FLOAT_EQ(grandChild->GetAnimDuration(), 0.5f);

    owner->SetCurActionState(ActorAction::EMoveAction, 1.0f, false, false);
    owner->TakeLog();
    follower->TakeLog();
    // Turning only marks the direction as changed. The animation and the wing are refreshed by the
    // owner's next tick.
    owner->SetDir(3);
    owner->GetStateManager()->Tick(owner.get(), kFrame);
    EXPECT_EQ(owner->TakeLog(), (Log{"play 1", "wing -1"}));
    EXPECT_EQ(follower->GetDir(), 3);
    // Only the owner is ticked. The follower gets the new direction and restarts its animation,
    // but logs no wing line.
    EXPECT_EQ(follower->TakeLog(), Log{"play 1"});
    EXPECT_EQ(loose->GetDir(), -1);
    EXPECT_FALSE(owner->IsDirChanged());
    // Without a turn the refresh does nothing.
    owner->GetStateManager()->Tick(owner.get(), kFrame);
    EXPECT_TRUE(owner->TakeLog().empty());

    EXPECT_TRUE(owner->DetachActor(follower.get()));
    // The second detach finds nothing and must not release again, or the count below would be
    // wrong.
    EXPECT_FALSE(owner->DetachActor(follower.get()));
    EXPECT_EQ(follower->Refs(), 1);
}

TEST(DirectionalStates, TheWingGoesBehindWhenTheActorFacesTheViewersSide) {
    for (int action : {1, 11, 12, 13})
        for (int dir = -1; dir <= 7; ++dir) {
            ActorRef actor(RecordingActor::Create());
            actor->SetCurActionState(action, 1.0f, false, false);
            // A new actor already has direction -1, so setting -1 straight away would not be a
            // change. Going through 0 first marks it as turned. For the other directions the
            // second call is a repeat and must leave the mark in place.
            actor->SetDir(dir == -1 ? 0 : dir);
            actor->SetDir(dir);
            actor->TakeLog();
            actor->GetStateManager()->Tick(actor.get(), kFrame);
            // For the three later actions the animation is one below the action number, so 11
            // plays 10.
            const int anim = action == 1 ? 1 : action - 1;
            // Directions 2 to 6 put the wing at depth -1; 0, 1, 7 and the unset -1 put it at 2.
            const int depth = dir >= 2 && dir <= 6 ? -1 : 2;
            EXPECT_EQ(actor->TakeLog(), (Log{"play " + std::to_string(anim), "wing " + std::to_string(depth)}))
                << action << " " << dir;
        }
}

// A handler run during a walk over the attached actors (here: an animation started on one of them)
// detaches another, which loses its last reference, and attaches a new one: the walk finishes on
// its retained copy.
TEST(StateActor, AttachedActorsMayChangeWhileTheyAreWalked) {
    ActorRef owner(RecordingActor::Create());
    // These two are raw pointers because the test gives up its references below and must not
    // release them again.
    RecordingActor* first = RecordingActor::Create();
    RecordingActor* second = RecordingActor::Create();
    ActorRef added(RecordingActor::Create());
    for (RecordingActor* a : {first, second, added.get()}) a->SetAttach(true);
    owner->AttachActor(first);
    owner->AttachActor(second);
    second->ReleaseActor();  // the owner's list holds its only reference
    first->ReleaseActor();
    first->onPlay = [&](RecordingActor&, ELogicAnim) {
        // The second actor is dropped before the walk reaches it. Without the reference held by
        // the walk it would be deleted here and then visited.
        owner->DetachActor(second);
        owner->AttachActor(added.get());
        // The first actor detaches itself inside its own handler. The walk's reference keeps it,
        // and the std::function being executed, alive until the handler returns.
        owner->DetachActor(first);
    };
    owner->SetCurActionState(ActorAction::ESpellAction, 1.0f, false, false);
    // The new actor joined after the walk took its copy, so this change does not reach it. From
    // here on, first and second are gone and must not be used.
    EXPECT_EQ(added->GetCurActionState(), ActorAction::EMaxAction);
    EXPECT_EQ(owner->GetAttachedActors(), std::vector<StateActor*>{added.get()});
    EXPECT_EQ(added->Refs(), 2);
    // The next change walks the updated list, so the added actor now follows.
    owner->SetCurActionState(ActorAction::EIdleAction, 1.0f, false, false);
    EXPECT_EQ(added->GetCurActionState(), ActorAction::EIdleAction);
}

// The shared states outlive every actor: ending them is refused while one lives.
TEST(SharedStates, EndStateWaitsForTheLastActor) {
    // An actor leaked by an earlier test in the same process would fail here and make the refusal
    // below meaningless.
    ASSERT_EQ(StateActor::LiveActorCount(), 0);
    {
        // The inner block destroys this actor before the second EndState call, which succeeds only
        // with no actor alive.
        ActorRef actor(RecordingActor::Create());
        ASSERT_NE(StateActor::sActionStateAry[18], nullptr);
        engine::LogRecorder log;
        EXPECT_FALSE(StateActor::EndState());
        EXPECT_EQ(log.lines().size(), 1u);
        ASSERT_NE(StateActor::sActionStateAry[0], nullptr);
        // After the refusal the shared states must still be usable, not merely present in the
        // table.
        actor->SetCurActionState(ActorAction::EDeadAction, 1.0f, false, false);
        EXPECT_EQ(actor->GetCurActionState(), ActorAction::EDeadAction);
    }
    EXPECT_TRUE(StateActor::EndState());
    for (ActionState* state : StateActor::sActionStateAry) EXPECT_EQ(state, nullptr);
    for (MovementState* state : StateActor::sMovementStateAry) EXPECT_EQ(state, nullptr);
    // The next actor brings them back, each at its number.
    ActorRef actor(RecordingActor::Create());
    for (int i = 0; i < ActorAction::EMaxAction; ++i) EXPECT_EQ(StateActor::sActionStateAry[i]->GetStateType(), i);
    for (int i = 0; i < ActorMovement::EMaxMovement; ++i)
        EXPECT_EQ(StateActor::sMovementStateAry[i]->GetStateType(), i);
    // Initialising again while the states exist must leave the table filled and in order.
    StateActor::InitState();
    EXPECT_EQ(StateActor::sActionStateAry[0]->GetStateType(), 0);
}
}  // namespace
