// 1000 actors walking paths found on a generated map, one actor tick each per frame: the state
// ticks, the path walk, the direction choice and the events, with the drawing left out (the actors'
// visual side does nothing). The figure is the frame's share of the 33.3 ms budget at 30 frames a
// second (counter x_frame). The literal walker runs the same walks for comparison. An actor that
// arrives is sent back along its path, as a script would from its "moveFinish".
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/world/BenchMap.h"
#include "src/actor/StateActor.h"
#include "src/actor/StateManager.h"
#include "src/world/CPath.h"
#include "tests/actor/LiteralWalk.h"
#include "tests/world/RandomMap.h"

namespace {
using Legs = std::vector<std::pair<fVector2, fVector2>>;

const int kActors = 1000;
const float kTick = 0.028f;              // the map scene's actor tick
const double kFrameBudget = 1.0 / 30.0;  // seconds

// An actor without a visual: the calls the state machine makes of it cost what the calls cost.
class BenchActor : public StateActor {
public:
    void PlayAnim(ELogicAnim) override { ++plays; }
    void SetBoneZOrder(const char*, int) override {}
    void setColor(const engine::Color3B&) override {}
    void NotifyAnimEvent(const std::string&) override { ++events; }
    void RetainActor() override {}
    void ReleaseActor() override {}
    int plays = 0;
    int events = 0;
};

struct Walk {
    Legs legs;
    int speed;
    int type;
};

Legs Reversed(const Legs& legs) {
    Legs back;
    for (auto it = legs.rbegin(); it != legs.rend(); ++it) back.emplace_back(it->second, it->first);
    return back;
}

// The walks: paths between spread-out points of a 3072-unit map with 200 obstacles; one actor in ten
// is a player's own (it raises the path events).
const std::vector<Walk>& Walks() {
    static const std::vector<Walk> walks = [] {
        RandomMapShape shape;
        shape.seed = 6130;
        RandomMap random(shape);
        BenchMap map(random.Tmx());
        CPath path;
        std::vector<Walk> all;
        for (const auto& q : random.Queries(kActors)) {
            Walk walk;
            walk.speed = 80 + static_cast<int>(all.size() * 37 % 170);
            walk.type = all.size() % 10 == 0 ? 1 : 16;
            if (path.CreateMovePath(q.first, q.second) && !path.GetPath().empty())
                for (const CPath::PathUnit& u : path.GetPath()) walk.legs.emplace_back(u.from, u.to);
            else
                walk.legs.emplace_back(q.first, q.second);
            all.push_back(walk);
        }
        return all;
    }();
    return walks;
}

void StartWalk(StateActor& actor, const Legs& legs) {
    actor.GetPath().ClearPath();
    for (const auto& leg : legs) actor.GetPath().AddLinePath(leg.first, leg.second);
    actor.SetPathIndex(0);
    actor.SetCurActionState(ActorAction::EMoveAction, 1.0f, false, false);
    actor.SetCurMovementState(ActorMovement::EMoveMovement);
}

void BM_ActorFrame(benchmark::State& state) {
    const std::vector<Walk>& walks = Walks();
    std::vector<std::unique_ptr<BenchActor>> actors;
    std::vector<bool> back(walks.size(), false);
    std::vector<Legs> reversed;
    for (const Walk& walk : walks) {
        actors.emplace_back(new BenchActor);
        BenchActor& a = *actors.back();
        a.SetType(walk.type);
        a.SetSpeed(walk.speed);
        a.setPosition(walk.legs.front().first);
        a.SetCurActionState(ActorAction::EIdleAction, 1.0f, true, false);
        StartWalk(a, walk.legs);
        reversed.push_back(Reversed(walk.legs));
    }
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < actors.size(); ++i) {
            BenchActor& a = *actors[i];
            a.GetStateManager()->Tick(&a, kTick);
            if (a.GetStateManager()->GetCurMovementState() == ActorMovement::EIdleMovement) {
                back[i] = !back[i];
                StartWalk(a, back[i] ? reversed[i] : walks[i].legs);
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    int events = 0;
    for (const auto& a : actors) events += a->events;
    state.counters["x_frame"] = total / static_cast<double>(state.iterations()) / kFrameBudget;
    state.counters["us_per_frame"] = total / static_cast<double>(state.iterations()) * 1e6;
    state.counters["events"] = events;
}
BENCHMARK(BM_ActorFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The same walks by the literal walker.
void BM_LiteralFrame(benchmark::State& state) {
    const std::vector<Walk>& walks = Walks();
    std::vector<LiteralWalker> walkers;
    std::vector<bool> back(walks.size(), false);
    std::vector<Legs> reversed;
    for (const Walk& walk : walks) {
        walkers.emplace_back(walk.legs.front().first, -1, walk.type, walk.speed, false);
        walkers.back().Start(walk.legs);
        reversed.push_back(Reversed(walk.legs));
    }
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < walkers.size(); ++i) {
            walkers[i].Tick(kTick);
            if (walkers[i].Movement() == 0) {
                back[i] = !back[i];
                walkers[i].Start(back[i] ? reversed[i] : walks[i].legs);
            }
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["x_frame"] = total / static_cast<double>(state.iterations()) / kFrameBudget;
    state.counters["us_per_frame"] = total / static_cast<double>(state.iterations()) * 1e6;
}
BENCHMARK(BM_LiteralFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
