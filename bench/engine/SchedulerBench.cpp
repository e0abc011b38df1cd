/*
 * Times one update of engine::Scheduler with n targets, each registered in two ways, and the same
 * 2n calls made straight from a vector of std::function. The two are separate benchmarks over 16,
 * 256 and 4096 targets, so they are compared row by row and not through a ratio counter.
 */
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "engine/base/Scheduler.h"

namespace {

class Target : public engine::Ref {
public:
    void update(float dt) override { sum += dt; }
    void step(float dt) { sum += dt; }
    float sum = 0.0f;
};

// One frame of the scheduler with N per-frame update targets and N every-frame steps.
void BM_SchedulerFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto* scheduler = new engine::Scheduler();
    std::vector<Target*> targets;
    for (int i = 0; i < n; ++i) {
        targets.push_back(new Target());
        // The second argument cycles through -1, 0 and 1 as i grows.
        scheduler->scheduleUpdate(targets.back(), i % 3 - 1, false);
        scheduler->schedule(schedule_selector(Target::step), targets.back(), 0.0f, false);
    }
    for (auto _ : state) scheduler->update(1.0f / 30);
    // Each target is called twice a frame, so 16 targets count as 32 items.
    state.SetItemsProcessed(state.iterations() * n * 2);
    // Released while this function still holds its own references to the targets.
    scheduler->release();
    for (Target* t : targets) t->release();
}
BENCHMARK(BM_SchedulerFrame)->Arg(16)->Arg(256)->Arg(4096);

// The anchor: the same calls through a vector of std::function, no bookkeeping at all.
void BM_PlainFunctionLoop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Target*> targets;
    std::vector<std::function<void(float)>> calls;
    for (int i = 0; i < n; ++i) {
        targets.push_back(new Target());
        Target* t = targets.back();
        calls.push_back([t](float dt) { t->update(dt); });
        calls.push_back([t](float dt) { t->step(dt); });
    }
    for (auto _ : state) {
        for (auto& call : calls) call(1.0f / 30);
        // Makes the compiler assume the sums are read, so the additions must really be stored.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n * 2);
    for (Target* t : targets) t->release();
}
BENCHMARK(BM_PlainFunctionLoop)->Arg(16)->Arg(256)->Arg(4096);

}  // namespace
