#include "src/actor/MovementStates.h"

#include <cmath>

#include "src/actor/StateActor.h"

namespace {
int LegCount(const StateActor* actor) {
    return static_cast<int>(actor->GetPath().GetPath().size());
}
}  // namespace

// Every step is a single-precision operation in the order written (the build keeps the compiler
// from fusing them), so walks come out the same on every device.
void MoveMovementState::Tick(StateActor* actor, float dt) {
    if (!actor) return;
    const int index = actor->GetPathIndex();
    const int legs = LegCount(actor);
    if (index < 0 || index >= legs) {
        Finish(actor);
        return;
    }
    // A copy: an event handler below may give the actor a new path.
    const CPath::PathUnit leg = actor->GetPath().GetConstPathUnit(index);
    const float step = static_cast<float>(actor->GetSpeed()) * dt;
    const float stepSq = step * step;
    if (actor->GetPos().x == leg.from.x && actor->GetPos().y == leg.from.y)
        actor->SetDir(StateActor::GetNewDir(actor->GetPos(), leg.to, actor->GetDir()));

    const fVector2 p = actor->GetPos();
    const float dx = leg.to.x - p.x;
    const float dy = leg.to.y - p.y;
    const float distSq = dx * dx + dy * dy;
    if (distSq > stepSq) {
        const float d = static_cast<float>(std::sqrt(static_cast<double>(distSq)));
        actor->setPosition(fVector2(p.x + step * dx / d, p.y + step * dy / d));
        return;
    }
    // The leg is reached; what is left of the step is not carried into the next leg.
    if (index == legs - 1) {
        actor->setPosition(leg.to);
        Finish(actor);
        return;
    }
    actor->SetPathIndex(index + 1);
    actor->setPosition(leg.to);
    if (actor->GetType() & kSelfObjectMask) actor->NotifyAnimEvent("newPathTarget");
    // Read again: the handler may have replaced or emptied the path.
    const int next = actor->GetPathIndex();
    if (next >= 0 && next < LegCount(actor))
        actor->SetDir(StateActor::GetNewDir(leg.to, actor->GetPath().GetConstPathUnit(next).to, actor->GetDir()));
}

void MoveMovementState::Finish(StateActor* actor) {
    actor->SetCurActionState(ActorAction::ELiveIdleAction, 1.0f, false, false);
    actor->SetCurMovementState(ActorMovement::EIdleMovement);
    actor->SetPathIndex(0);
    actor->GetPath().ClearPath();
    if (actor->GetType() & kSelfObjectMask) actor->NotifyAnimEvent("moveFinish");
}
