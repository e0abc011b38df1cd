/*
 * Implements the Enter and Tick behaviour shared by the concrete action states, which supply the
 * action, the animation and, where needed, the next action. The classes add no per-actor fields:
 * the turn flag and the finished-animation notice are read from the actor passed in.
 */
#include "src/actor/ActionStates.h"

#include "src/actor/StateActor.h"

namespace {
// The wing is drawn behind the body when the actor faces the viewer's side, in front otherwise.
int WingDepth(int dir) {
    // Both bounds are included: direction 6 gives -1, direction 7 gives 2.
    return dir >= 2 && dir <= 6 ? -1 : 2;
}

const engine::Color3B kWhite(255, 255, 255);
}  // namespace

void PlayingActionState::Enter(StateActor* actor) {
    if (actor) actor->PlayAnim(m_eAnim);
}

void DirectionalActionState::Tick(StateActor* actor, float) {
    if (!actor || !actor->IsDirChanged()) return;
    actor->PlayAnim(m_eAnim);
    const int dir = actor->GetDir();
    actor->SetBoneZOrder("wingbone", WingDepth(dir));
    const ELogicAnim anim = m_eAnim;
    actor->ForEachFollowingActor([dir, anim](StateActor* a) {
        a->SetDir(dir);
        a->PlayAnim(anim);
    });
    // Cleared last, so one turn replays the animation once instead of restarting it on every tick.
    actor->ClearDirChanged();
}

void EndingActionState::Tick(StateActor* actor, float) {
    if (actor && actor->IsAnimNotifyStop()) actor->SetCurActionState(m_eNext, 1.0f, false, true);
}

void BeatenActionState::Tick(StateActor* actor, float) {
    if (!actor || !actor->IsAnimNotifyStop()) return;
    actor->SetCurActionState(ActorAction::EIdleAction, 1.0f, true, true);
    actor->setColor(kWhite);
}

void EffectActionState::Tick(StateActor* actor, float) {
    if (!actor || !actor->IsAnimNotifyStop()) return;
    // The event goes out before the state change and the deletion mark, while the actor is still
    // in its effect action.
    actor->NotifyAnimEvent("effectEnd");
    actor->SetCurActionState(ActorAction::EIdleAction, 1.0f, false, true);
    actor->DeleteMe();
}
