// The point-in-obstacle test per call on a map 6144 units across with 200 eight-edged obstacles, side by
// side with the literal version (gathered id list, every edge tested).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "BenchMap.h"
#include "src/world/CPath.h"
#include "tests/world/RandomMap.h"
#include "tests/world/ReferencePathFinder.h"

namespace {

struct Fixture {
    std::unique_ptr<RandomMap> random;
    std::unique_ptr<BenchMap> bench;
    std::vector<fVector2> points;
    int mismatches = 0;
};

Fixture& TheFixture() {
    static Fixture* f = [] {
        auto* made = new Fixture();
        RandomMapShape shape;
        shape.seed = 5;
        shape.size = 6144;
        shape.obstacles = 200;
        shape.nodes = 0;
        made->random = std::make_unique<RandomMap>(shape);
        made->bench = std::make_unique<BenchMap>(made->random->Tmx());
        ReferencePathFinder literal(made->bench->map);
        for (const auto& q : made->random->Queries(2048)) {
            made->points.push_back(q.first);
            if (CPath::IsPointInUnreachRegion(q.first) != literal.IsPointInUnreachRegion(q.first)) ++made->mismatches;
        }
        return made;
    }();
    return *f;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Every iteration tests 256 points with the path finder, then the same 256 with the literal version;
// the reported time is ours for the 256, the counter x_literal our time over the literal one's.
void BM_PointInObstacleCPath(benchmark::State& state) {
    Fixture& f = TheFixture();
    ReferencePathFinder literal(f.bench->map);
    constexpr size_t kBatch = 256;
    size_t i = 0;
    int hits = 0, literalHits = 0;
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        for (size_t k = 0; k < kBatch; ++k) hits += CPath::IsPointInUnreachRegion(f.points[(i + k) & 2047]) ? 1 : 0;
        const auto middle = std::chrono::steady_clock::now();
        for (size_t k = 0; k < kBatch; ++k)
            literalHits += literal.IsPointInUnreachRegion(f.points[(i + k) & 2047]) ? 1 : 0;
        const auto end = std::chrono::steady_clock::now();
        i += kBatch;
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    if (hits != literalHits || f.mismatches != 0)
        state.SkipWithError("the path finder and the literal version disagree");
    state.SetItemsProcessed(state.iterations() * kBatch);
    state.counters["mismatches"] = f.mismatches;
    state.counters["x_literal"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK(BM_PointInObstacleCPath)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
