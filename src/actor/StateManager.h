#pragma once

#include "src/actor/ActorEnums.h"

class ActionState;
class MovementState;
class PostureState;
class StateActor;

// One actor's state machine: three parallel slots (action, movement, posture), each pointing at a
// shared state or empty, and a block flag per slot. The states are not owned.
class StateManager {
public:
    StateManager() = default;
    StateManager(const StateManager&) = delete;
    StateManager& operator=(const StateManager&) = delete;

    // Enters `state` in the action slot. The current state again: nothing unless forced, and a
    // forced one is entered, exited and entered again (the animation restarts). False for a null
    // argument or a blocked slot.
    bool SetActionState(StateActor* actor, ActionState* state, bool force);
    // Exits the current state and enters `state`, even when it is the current one.
    bool SetMovementState(StateActor* actor, MovementState* state);
    bool SetPostureState(StateActor* actor, PostureState* state);

    // Movement, then action, then posture, each when present.
    void Tick(StateActor* actor, float dt);
    void TickMovement(StateActor* actor, float dt);

    // Slot numbers outside 0..2 are ignored.
    void Block(int type);
    void UnBlock(int type);
    bool IsBlocked(int type) const;

    // In idle or live idle.
    bool IsIdle() const;
    // The action state's number, or EMaxAction without one.
    int GetCurActionState() const;
    int GetCurMovementState() const;

private:
    ActionState* m_pActionState = nullptr;
    MovementState* m_pMovementState = nullptr;
    PostureState* m_pPostureState = nullptr;
    bool m_bBlock[EMaxParallelState] = {false, false, false};
};
