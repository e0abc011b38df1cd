/*
 * Runs an actor's action and movement states on top of state objects shared by the whole process,
 * and keeps its direction, position and attached actors. A state setter checks the number and
 * hands the shared state to the actor's own StateManager; for actions it first stores the playback
 * settings on the actor, and afterwards repeats the change on the following actors. The
 * constructor builds the shared states if needed, and EndState frees them once no actor is alive.
 */
#include "src/actor/StateActor.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "src/actor/ActionStates.h"
#include "src/actor/MovementStates.h"
#include "src/actor/StateManager.h"

ActionState* StateActor::sActionStateAry[ActorAction::EMaxAction] = {};
MovementState* StateActor::sMovementStateAry[ActorMovement::EMaxMovement] = {};

namespace {
// Actors alive now; the shared states may only go when it is 0. Main thread only.
int s_iLiveActors = 0;

const float kDeadZone = 25.0f;

// Whether a state number indexes a table of `count` states. Numbers past the table are ignored
// quietly; negative ones would index before it and are refused with a log line.
bool InTable(int number, int count, const char* caller) {
    if (number >= count) return false;
    if (number < 0) {
        engine::log("%s: state %d refused", caller, number);
        return false;
    }
    return true;
}
}  // namespace

void StateActor::InitState() {
    // Slot 0 stands for the whole table: EndState clears every slot, so the next actor builds them
    // again.
    if (!sActionStateAry[0]) {
        ActionState* const states[ActorAction::EMaxAction] = {
            new IdleActionState,        new MoveActionState,       new RushActionState,
            new AttackActionState,      new Attack2ActionState,    new Attack3ActionState,
            new Attack4ActionState,     new SpellActionState,      new BeatenActionState,
            new DeadActionState,        new EffectActionState,     new LiveIdleAction,
            new SitIdleAction,          new SitMoveAction,         new SpellReadyActionState,
            new DanceIdle1ActionState,  new DanceIdle2ActionState, new DanceSpell1ActionState,
            new DanceSpell2ActionState,
        };
        // Placed by each state's own number, so the order of the list above doesn't matter, but
        // the numbers must cover the table without repeats.
        for (ActionState* state : states) sActionStateAry[state->GetStateType()] = state;
    }
    if (!sMovementStateAry[0]) {
        sMovementStateAry[ActorMovement::EIdleMovement] = new IdleMovementState;
        sMovementStateAry[ActorMovement::EMoveMovement] = new MoveMovementState;
    }
}

bool StateActor::EndState() {
    // A live actor's StateManager may point at these objects, so they can't be deleted under it.
    if (s_iLiveActors > 0) {
        engine::log("EndState: %d actors still use the shared states; they are kept", s_iLiveActors);
        return false;
    }
    for (ActionState*& state : sActionStateAry) {
        delete state;
        state = nullptr;
    }
    for (MovementState*& state : sMovementStateAry) {
        delete state;
        state = nullptr;
    }
    return true;
}

int StateActor::LiveActorCount() {
    return s_iLiveActors;
}

// Directions run clockwise from 0 for up. From (0, 0), a target at (100, 30) gives 1 and (100, 25)
// gives 2, as 25 is still level; (10, 10) is within the dead zone on both axes and gives the
// fallback.
int StateActor::GetNewDir(const fVector2& from, const fVector2& to, int fallback) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    // Row by the vertical offset: above, level, below.
    const int row = dy > kDeadZone ? 0 : (dy < -kDeadZone ? 2 : 1);
    static const int kRight[3] = {1, 2, 3};
    static const int kLeft[3] = {7, 6, 5};
    if (dx > kDeadZone) return kRight[row];
    if (dx < -kDeadZone) return kLeft[row];
    return row == 0 ? 0 : (row == 2 ? 4 : fallback);
}

StateActor::StateActor() : m_pStateManager(new StateManager) {
    ++s_iLiveActors;
    InitState();
}

StateActor::~StateActor() {
    std::vector<StateActor*> attached;
    // Swapped out first, so code run by a release finds no attached actors here.
    attached.swap(m_vAttached);
    for (StateActor* a : attached) a->ReleaseActor();
    --s_iLiveActors;
}

void StateActor::SetCurActionState(int action, float rate, bool force, bool keep) {
    if (!InTable(action, ActorAction::EMaxAction, "SetCurActionState")) return;
    m_bRateMode = true;
    m_fAnimRate = rate;
    // With keep the state still switches, but the recorded logic action stays the earlier one.
    if (!keep) m_iLogicAction = action;
    m_pStateManager->SetActionState(this, sActionStateAry[action], force);
    ForEachFollowingActor([&](StateActor* a) { a->SetCurActionState(action, rate, force, keep); });
}

void StateActor::SetCurActionStateForDur(int action, float duration, bool force) {
    if (!InTable(action, ActorAction::EMaxAction, "SetCurActionStateForDur")) return;
    m_iLogicAction = action;
    m_bRateMode = false;
    m_fAnimDuration = duration;
    // A zero or negative duration gives no length to fit the animation to, so it falls back to
    // rate mode at rate 1.
    if (duration <= 0.0f) {
        m_bRateMode = true;
        m_fAnimRate = 1.0f;
    }
    m_pStateManager->SetActionState(this, sActionStateAry[action], force);
    ForEachFollowingActor([&](StateActor* a) { a->SetCurActionStateForDur(action, duration, force); });
}

void StateActor::SetCurMovementState(int movement) {
    if (!InTable(movement, ActorMovement::EMaxMovement, "SetCurMovementState")) return;
    m_pStateManager->SetMovementState(this, sMovementStateAry[movement]);
}

bool StateActor::IsIdle() const {
    return m_pStateManager->IsIdle();
}

int StateActor::GetCurActionState() const {
    return m_pStateManager->GetCurActionState();
}

void StateActor::SetDir(int d) {
    // Raised here and not lowered: turning from 2 to 3 and back leaves it set.
    if (d != m_iDir) m_bDirChanged = true;
    m_iDir = d;
}

void StateActor::setPosition(const fVector2& p) {
    m_vLogicPos = p;
}

bool StateActor::AttachActor(StateActor* actor) {
    // Null, the actor itself and duplicates are refused, so each listed actor holds exactly one
    // reference and gets one release.
    if (!actor || actor == this || std::find(m_vAttached.begin(), m_vAttached.end(), actor) != m_vAttached.end())
        return false;
    actor->RetainActor();
    m_vAttached.push_back(actor);
    return true;
}

bool StateActor::DetachActor(StateActor* actor) {
    const auto it = std::find(m_vAttached.begin(), m_vAttached.end(), actor);
    if (it == m_vAttached.end()) return false;
    // Off the list before the release, which may drop the last reference.
    m_vAttached.erase(it);
    actor->ReleaseActor();
    return true;
}
