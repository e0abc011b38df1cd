#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "src/actor/ActorEnums.h"
#include "src/world/CPath.h"
#include "src/world/fVector2.h"

class ActionState;
class MovementState;
class StateManager;

// The part of an actor that its state machine drives: the per-actor data the shared states read
// and write (direction, logical position, speed, path, animation timing, flags, attached actors),
// the entry points that switch states, and the shared state tables. The actor node derives from it
// and supplies the visual side: playing a logical animation, bone depth, tint, events, and the
// reference count that keeps an actor alive while a list walk holds it.
//
// Main thread only, like the shared tables.
class StateActor {
public:
    // The shared states, indexed by their numbers; empty until InitState.
    static ActionState* sActionStateAry[ActorAction::EMaxAction];
    static MovementState* sMovementStateAry[ActorMovement::EMaxMovement];

    // Creates the shared states that are missing. Every actor's constructor calls it.
    static void InitState();
    // Deletes the shared states. Refused (false, a log line) while any actor lives, since every
    // actor's state manager points at them.
    static bool EndState();
    // The number of actors alive now.
    static int LiveActorCount();

    // One of eight directions from `from` towards `to` (0 up, clockwise to 7 up-left), with a dead
    // zone of 25 map units on each axis; `fallback` when both axes are inside it.
    static int GetNewDir(const fVector2& from, const fVector2& to, int fallback);

    StateActor();
    virtual ~StateActor();
    StateActor(const StateActor&) = delete;
    StateActor& operator=(const StateActor&) = delete;

    // Switches the action state at the given animation rate (the logical action too unless `keep`),
    // then does the same on every attached actor that follows this one. Values past the last action
    // are ignored; negative ones are refused with a log line.
    void SetCurActionState(int action, float rate, bool force, bool keep);
    // The same with the animation stretched to `duration` seconds (rate 1 when duration <= 0).
    void SetCurActionStateForDur(int action, float duration, bool force);
    // Values of EMaxMovement and more are ignored; negative ones are refused with a log line.
    void SetCurMovementState(int movement);
    bool IsIdle() const;
    int GetCurActionState() const;
    StateManager* GetStateManager() const { return m_pStateManager.get(); }

    // The visual side.
    virtual void PlayAnim(ELogicAnim anim) = 0;
    virtual void SetBoneZOrder(const char* bone, int z) = 0;
    virtual void setColor(const engine::Color3B& color) = 0;
    virtual void NotifyAnimEvent(const std::string& name) = 0;
    // Keep the actor alive while a walk over a list holds it (the node's retain and release).
    virtual void RetainActor() = 0;
    virtual void ReleaseActor() = 0;
    // Stores the direction and flags a change; the node overrides it to mirror its visual.
    virtual void SetDir(int d);
    // Stores the logical position; the node overrides it to move itself first.
    virtual void setPosition(const fVector2& p);

    int GetDir() const { return m_iDir; }
    bool IsDirChanged() const { return m_bDirChanged; }
    void ClearDirChanged() { m_bDirChanged = false; }
    const fVector2& GetPos() const { return m_vLogicPos; }
    void SetSpeed(int speed) { m_iSpeed = speed; }
    int GetSpeed() const { return m_iSpeed; }
    void SetType(int type) { m_iType = type; }
    int GetType() const { return m_iType; }
    void DeleteMe() { m_bDeleteMe = true; }
    bool IsDeleteMarked() const { return m_bDeleteMe; }
    void SetAnimNotifyStop(bool stopped) { m_bAnimNotifyStop = stopped; }
    bool IsAnimNotifyStop() const { return m_bAnimNotifyStop; }
    void SetAttach(bool attach) { m_bAttach = attach; }
    bool isAttach() const { return m_bAttach; }
    float GetAnimRate() const { return m_fAnimRate; }
    float GetAnimDuration() const { return m_fAnimDuration; }
    bool IsRateMode() const { return m_bRateMode; }
    int GetLogicAction() const { return m_iLogicAction; }

    CPath& GetPath() { return m_path; }
    const CPath& GetPath() const { return m_path; }
    int GetPathIndex() const { return m_iPathIndex; }
    void SetPathIndex(int index) { m_iPathIndex = index; }

    // Attached actors (hung on this actor's bones), each retained while listed. Attaching this actor,
    // null or one already listed is refused.
    bool AttachActor(StateActor* actor);
    bool DetachActor(StateActor* actor);
    const std::vector<StateActor*>& GetAttachedActors() const { return m_vAttached; }

    // Calls f on every attached actor whose attach flag is set. The walk goes over a retained copy
    // of the list, so f may attach and detach actors.
    template <class F>
    void ForEachFollowingActor(F&& f) {
        if (m_vAttached.empty()) return;
        std::vector<StateActor*> snapshot(m_vAttached);
        for (StateActor* a : snapshot) a->RetainActor();
        for (StateActor* a : snapshot)
            if (a->isAttach()) f(a);
        for (StateActor* a : snapshot) a->ReleaseActor();
    }

private:
    std::unique_ptr<StateManager> m_pStateManager;
    std::vector<StateActor*> m_vAttached;
    CPath m_path;
    fVector2 m_vLogicPos{-999.0f, -999.0f};
    int m_iDir = -1;
    int m_iSpeed = 100;  // map units a second
    int m_iType = 0;     // EobjectType flags
    int m_iLogicAction = ActorAction::EIdleAction;
    int m_iPathIndex = 0;
    float m_fAnimRate = 1.0f;
    float m_fAnimDuration = 0.0f;
    bool m_bRateMode = true;
    bool m_bDirChanged = false;
    bool m_bAnimNotifyStop = false;
    bool m_bDeleteMe = false;
    bool m_bAttach = false;
};
