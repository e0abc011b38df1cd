#pragma once

#include "src/actor/State.h"

// The action states. Entering one plays its animation; the ones with an end rule test it on every
// tick and act once the actor's animation has finished; the directional ones replay their
// animation when the actor turns.

// Plays its animation on Enter; nothing else.
class PlayingActionState : public ActionState {
public:
    void Enter(StateActor* actor) override;

protected:
    PlayingActionState(ActorAction::Enum action, ELogicAnim anim) : ActionState(action), m_eAnim(anim) {}

    const ELogicAnim m_eAnim;
};

// Replays its animation when the direction changed: "wingbone" depth, attached actors turned too.
class DirectionalActionState : public PlayingActionState {
public:
    void Tick(StateActor* actor, float dt) override;

protected:
    using PlayingActionState::PlayingActionState;
};

// Once the animation finished: to the next action (rate 1, not forced, the logical action kept).
class EndingActionState : public PlayingActionState {
public:
    void Tick(StateActor* actor, float dt) override;

protected:
    EndingActionState(ActorAction::Enum action, ELogicAnim anim, ActorAction::Enum next)
        : PlayingActionState(action, anim), m_eNext(next) {}

    const ActorAction::Enum m_eNext;
};

class IdleActionState : public PlayingActionState {
public:
    IdleActionState() : PlayingActionState(ActorAction::EIdleAction, EIdleAnim) {}
};

class MoveActionState : public DirectionalActionState {
public:
    MoveActionState() : DirectionalActionState(ActorAction::EMoveAction, EMoveAnim) {}
};

class RushActionState : public PlayingActionState {
public:
    RushActionState() : PlayingActionState(ActorAction::ERushAction, ERushAnim) {}
};

class AttackActionState : public EndingActionState {
public:
    AttackActionState() : EndingActionState(ActorAction::EAttackAction, EAtk1Anim, ActorAction::EIdleAction) {}
};

class Attack2ActionState : public EndingActionState {
public:
    Attack2ActionState() : EndingActionState(ActorAction::EAttack2Action, EAtk2Anim, ActorAction::EIdleAction) {}
};

class Attack3ActionState : public EndingActionState {
public:
    Attack3ActionState() : EndingActionState(ActorAction::EAttack3Action, EAtk3Anim, ActorAction::EIdleAction) {}
};

class Attack4ActionState : public EndingActionState {
public:
    Attack4ActionState() : EndingActionState(ActorAction::EAttack4Action, EAtk4Anim, ActorAction::EIdleAction) {}
};

class SpellActionState : public EndingActionState {
public:
    SpellActionState() : EndingActionState(ActorAction::ESpellAction, ESpellAnim, ActorAction::EIdleAction) {}
};

// Once hit: back to idle even when idle is current (forced), and the hit tint reset to white.
class BeatenActionState : public PlayingActionState {
public:
    BeatenActionState() : PlayingActionState(ActorAction::EBeatenAction, EBeatenAnim) {}
    void Tick(StateActor* actor, float dt) override;
};

class DeadActionState : public PlayingActionState {
public:
    DeadActionState() : PlayingActionState(ActorAction::EDeadAction, EDeadAnim) {}
};

// A spell effect: "effectEnd", back to idle, and the actor marked for deletion.
class EffectActionState : public PlayingActionState {
public:
    EffectActionState() : PlayingActionState(ActorAction::EEffectAction, ESpellAnim) {}
    void Tick(StateActor* actor, float dt) override;
};

class LiveIdleAction : public DirectionalActionState {
public:
    LiveIdleAction() : DirectionalActionState(ActorAction::ELiveIdleAction, ELiveIdleAnim) {}
};

class SitIdleAction : public DirectionalActionState {
public:
    SitIdleAction() : DirectionalActionState(ActorAction::ESitIdleAction, ESitIdleAnim) {}
};

class SitMoveAction : public DirectionalActionState {
public:
    SitMoveAction() : DirectionalActionState(ActorAction::ESitMoveAction, ESitMoveAnim) {}
};

class SpellReadyActionState : public PlayingActionState {
public:
    SpellReadyActionState() : PlayingActionState(ActorAction::ESpellReadyAction, ESpellReadyAnim) {}
};

class DanceIdle1ActionState : public PlayingActionState {
public:
    DanceIdle1ActionState() : PlayingActionState(ActorAction::EDanceIdle1Action, EDanceIdle1) {}
};

class DanceIdle2ActionState : public PlayingActionState {
public:
    DanceIdle2ActionState() : PlayingActionState(ActorAction::EDanceIdle2Action, EDanceIdle2) {}
};

class DanceSpell1ActionState : public EndingActionState {
public:
    DanceSpell1ActionState()
        : EndingActionState(ActorAction::EDanceSpell1Action, EDanceSpell1, ActorAction::EDanceIdle1Action) {}
};

class DanceSpell2ActionState : public EndingActionState {
public:
    DanceSpell2ActionState()
        : EndingActionState(ActorAction::EDanceSpell2Action, EDanceSpell2, ActorAction::EDanceIdle2Action) {}
};
