#pragma once

// The numbers the state machine, the actors and the scripts share (all are script constants).

// Which parallel slot of a state manager a state sits in.
enum EStateType : int {
    ENoneState = -1,
    EActionState = 0,
    EMovementState = 1,
    EPostureState = 2,
    EMaxParallelState = 3,
};

// What the body does; each value is one shared action state.
struct ActorAction {
    enum Enum : int {
        EIdleAction = 0,
        EMoveAction = 1,
        ERushAction = 2,
        EAttackAction = 3,
        EAttack2Action = 4,
        EAttack3Action = 5,
        EAttack4Action = 6,
        ESpellAction = 7,
        EBeatenAction = 8,
        EDeadAction = 9,
        EEffectAction = 10,
        ELiveIdleAction = 11,
        ESitIdleAction = 12,
        ESitMoveAction = 13,
        ESpellReadyAction = 14,
        EDanceIdle1Action = 15,
        EDanceIdle2Action = 16,
        EDanceSpell1Action = 17,
        EDanceSpell2Action = 18,
        EMaxAction = 19,  // the count, and the answer when no action state is set
    };
};

// Whether the actor travels along its path.
struct ActorMovement {
    enum Enum : int {
        EIdleMovement = 0,
        EMoveMovement = 1,
        EMaxMovement = 2,
    };
};

// The logical animations; the actor maps each to a named animation of its visual.
enum ELogicAnim : int {
    ENoneAnim = -1,
    EIdleAnim = 0,
    EMoveAnim = 1,
    ESpellAnim = 2,
    EAtk1Anim = 3,
    EAtk2Anim = 4,
    EAtk3Anim = 5,
    EAtk4Anim = 6,
    EBeatenAnim = 7,
    ERushAnim = 8,
    EDeadAnim = 9,
    ELiveIdleAnim = 10,
    ESitIdleAnim = 11,
    ESitMoveAnim = 12,
    ESpellReadyAnim = 13,
    EDanceIdle1 = 14,
    EDanceIdle2 = 15,
    EDanceSpell1 = 16,
    EDanceSpell2 = 17,
    EMaxAnim = 18,
};

// Bit flags of an actor's object type.
enum EobjectType {
    objPlayerSelf = 1,
    objPlayer = 2,
    objJump = 4,
    objNpc = 8,
    objMonster = 16,
    objFight = 32,
    objMapObject = 64,
    objEffect = 128,
    objItem = 256,
    objMount = 512,
    objMountSelf = 1024,
};

// The actor the player steers, or its mount: only these raise the path events.
const int kSelfObjectMask = objPlayerSelf | objMountSelf;
