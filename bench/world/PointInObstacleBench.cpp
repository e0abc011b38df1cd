// The point-in-obstacle test per call on a map 6144 units across with 200 eight-edged obstacles, side by
// side with the literal version (gathered id list, every edge tested).
#include "BenchMap.h"
#include "tests/world/ReferencePathFinder.h"
#include "tests/world/RandomMap.h"

#include "src/world/CPath.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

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

void BM_PointInObstacleCPath(benchmark::State& state) {
    Fixture& f = TheFixture();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CPath::IsPointInUnreachRegion(f.points[i++ & 2047]));
    state.counters["mismatches"] = f.mismatches;
}

void BM_PointInObstacleLiteral(benchmark::State& state) {
    Fixture& f = TheFixture();
    ReferencePathFinder literal(f.bench->map);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(literal.IsPointInUnreachRegion(f.points[i++ & 2047]));
}

BENCHMARK(BM_PointInObstacleCPath)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PointInObstacleLiteral)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
