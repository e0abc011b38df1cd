/*
 * Walks one set-up with a RecordingActor driven by its StateManager, giving the same sequence of
 * lines as the literal walker: one after the start, then one per tick.
 */
#include "LibraryWalk.h"

#include "RecordingActor.h"
#include "src/actor/StateManager.h"

std::vector<std::string> LibraryWalk(const WalkSetup& setup) {
    ActorRef actor(RecordingActor::Create());
    actor->SetType(setup.type);
    actor->SetSpeed(setup.speed);
    actor->setPosition(setup.start);
    actor->SetDir(setup.dir);
    actor->SetCurActionState(ActorAction::EIdleAction, 1.0f, true, false);
    // Drops what the preparation logged, so tick 0 shows only what StartWalk caused.
    actor->TakeLog();
    actor->StartWalk(setup.legs);
    const auto line = [&](int tick) {
        return WalkLine(tick, actor->GetPos(), actor->GetDir(), actor->GetCurActionState(),
                        actor->GetStateManager()->GetCurMovementState(), actor->TakeLog());
    };
    std::vector<std::string> lines{line(0)};
    for (int t = 1; t <= setup.ticks; ++t) {
        actor->GetStateManager()->Tick(actor.get(), setup.dt);
        lines.push_back(line(t));
    }
    return lines;
}
