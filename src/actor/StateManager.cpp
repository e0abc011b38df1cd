/*
 * Keeps an actor's action, movement and posture states side by side and forwards Enter, Exit and
 * Tick to the shared state objects. The setters turn away null arguments and blocked slots, then
 * go through one template that leaves the old state, stores the new one and enters it. Block flags
 * gate only the setters, so a blocked slot still ticks the state it holds.
 */
#include "src/actor/StateManager.h"

#include "src/actor/State.h"

namespace {
// The number indexes m_bBlock directly, so each use of that array with a caller's number is
// checked here first.
bool ValidSlot(int type) {
    return type >= EActionState && type < EMaxParallelState;
}

// Exits the current state of a slot and enters the next one.
template <class S>
bool Switch(StateActor* actor, S*& slot, S* next) {
    if (slot) {
        slot->CanTransition(next);
        slot->Exit(actor);
    }
    // The slot changes before Enter runs: a state that asks for the current state while entering
    // finds itself, and a switch made from inside Enter is not overwritten afterwards.
    slot = next;
    next->Enter(actor);
    return true;
}
}  // namespace

bool StateManager::SetActionState(StateActor* actor, ActionState* state, bool force) {
    if (!state || !actor || m_bBlock[EActionState]) return false;
    if (state == m_pActionState) {
        if (!force) return true;
        state->Enter(actor);
    }
    return Switch(actor, m_pActionState, state);
}

bool StateManager::SetMovementState(StateActor* actor, MovementState* state) {
    if (!state || !actor || m_bBlock[EMovementState]) return false;
    return Switch(actor, m_pMovementState, state);
}

bool StateManager::SetPostureState(StateActor* actor, PostureState* state) {
    if (!state || !actor || m_bBlock[EPostureState]) return false;
    return Switch(actor, m_pPostureState, state);
}

void StateManager::Tick(StateActor* actor, float dt) {
    // Each slot is read again after the previous tick: a walk's end switches the action state.
    if (m_pMovementState) m_pMovementState->Tick(actor, dt);
    if (m_pActionState) m_pActionState->Tick(actor, dt);
    if (m_pPostureState) m_pPostureState->Tick(actor, dt);
}

void StateManager::TickMovement(StateActor* actor, float dt) {
    if (m_pMovementState) m_pMovementState->Tick(actor, dt);
}

void StateManager::Block(int type) {
    if (ValidSlot(type)) m_bBlock[type] = true;
}

void StateManager::UnBlock(int type) {
    if (ValidSlot(type)) m_bBlock[type] = false;
}

bool StateManager::IsBlocked(int type) const {
    return ValidSlot(type) && m_bBlock[type];
}

bool StateManager::IsIdle() const {
    if (!m_pActionState) return false;
    const int state = m_pActionState->GetStateType();
    return state == ActorAction::EIdleAction || state == ActorAction::ELiveIdleAction;
}

int StateManager::GetCurActionState() const {
    return m_pActionState ? m_pActionState->GetStateType() : ActorAction::EMaxAction;
}

int StateManager::GetCurMovementState() const {
    return m_pMovementState ? m_pMovementState->GetStateType() : ActorMovement::EMaxMovement;
}
