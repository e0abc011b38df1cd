#pragma once

#include "src/actor/State.h"

// Standing still: the actor's path is not walked.
class IdleMovementState : public MovementState {
public:
    IdleMovementState() : MovementState(ActorMovement::EIdleMovement) {}
};

// Walking the actor's path one tick at a time, in single precision.
class MoveMovementState : public MovementState {
public:
    MoveMovementState() : MovementState(ActorMovement::EMoveMovement) {}
    void Tick(StateActor* actor, float dt) override;

private:
    // The walk's end: live idle, idle movement, the path emptied, "moveFinish" for the self actors.
    static void Finish(StateActor* actor);
};
