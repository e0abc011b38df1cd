#pragma once

#include "src/actor/ActorEnums.h"

class StateActor;

// A state of one slot of an actor's state machine. State objects hold no per-actor data: one
// instance of each exists for the whole process and every actor's StateManager points at it;
// everything that varies per actor lives on the actor.
class State {
public:
    virtual ~State() = default;
    virtual void Enter(StateActor* actor) = 0;
    virtual void Exit(StateActor* actor) = 0;
    virtual void Tick(StateActor* actor, float dt) = 0;

    int GetStateType() const { return m_iState; }
    // Transitions carry no rule: any state may follow any other.
    bool CanTransition(const State* next) const { return next != nullptr; }

protected:
    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    int m_iState = ENoneState;
};

// What the body does and which animation plays; the number is the ActorAction value.
class ActionState : public State {
public:
    void Exit(StateActor*) override {}
    void Tick(StateActor*, float) override {}

protected:
    explicit ActionState(ActorAction::Enum action) { m_iState = action; }
};

// Whether the actor travels; the number is the ActorMovement value.
class MovementState : public State {
public:
    void Enter(StateActor*) override {}
    void Exit(StateActor*) override {}
    void Tick(StateActor*, float) override {}

protected:
    explicit MovementState(ActorMovement::Enum movement) { m_iState = movement; }
};

// The posture slot: no concrete posture state exists yet, the slot is kept so one can be added.
class PostureState : public State {
protected:
    PostureState() { m_iState = EPostureState; }
};
