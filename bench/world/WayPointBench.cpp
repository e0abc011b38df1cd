// The way-point stage on maps 6144 units across with 200 eight-edged obstacles: the graph search side by
// side with a textbook binary-heap Dijkstra and with the literal quadratic loop, and the step that
// connects start and end to every node side by side with the plain scan over all regions.
#include <benchmark/benchmark.h>

#include <cfloat>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <vector>

#include "BenchMap.h"
#include "src/world/CPath.h"
#include "tests/world/RandomMap.h"
#include "tests/world/ReferencePathFinder.h"

namespace {

struct Fixture {
    std::unique_ptr<RandomMap> random;
    std::unique_ptr<BenchMap> bench;
    std::unique_ptr<ReferencePathFinder> literal;
    std::vector<std::pair<fVector2, fVector2>> queries;  // start and target pairs
    int mismatches = 0;
};

// Maps by node count, built once; each is checked against the reference finder on its queries.
Fixture& FixtureFor(int nodes) {
    static std::map<int, std::unique_ptr<Fixture>> fixtures;
    std::unique_ptr<Fixture>& slot = fixtures[nodes];
    if (slot) return *slot;
    slot = std::make_unique<Fixture>();
    RandomMapShape shape;
    shape.seed = 99 + nodes;
    shape.size = 6144;
    shape.obstacles = 200;
    shape.nodes = nodes;
    shape.extraLinks = nodes / 10;
    slot->random = std::make_unique<RandomMap>(shape);
    slot->bench = std::make_unique<BenchMap>(slot->random->Tmx());
    slot->literal = std::make_unique<ReferencePathFinder>(slot->bench->map);
    slot->queries = slot->random->Queries(300);
    CPath path;
    for (const auto& q : slot->queries) {
        const bool a = path.CreateMovePath(q.first, q.second);
        const bool b = slot->literal->CreateMovePath(q.first, q.second);
        bool same = a == b && path.GetPath().size() == slot->literal->GetPath().size();
        for (size_t i = 0; same && i < path.GetPath().size(); ++i) {
            const CPath::PathUnit& x = path.GetPath()[i];
            const CPath::PathUnit& y = slot->literal->GetPath()[i];
            same = x.from.x == y.from.x && x.from.y == y.from.y && x.to.x == y.to.x && x.to.y == y.to.y;
        }
        if (!same) ++slot->mismatches;
    }
    return *slot;
}

// A textbook Dijkstra over the same graph: adjacency lists, a binary heap with lazy deletion, every
// vertex settled (as the way-point stage must, to notice an unreachable node); vertex 0 is the start,
// N + 1 the end, as in the way-point matrix.
struct TextbookGraph {
    std::vector<std::vector<std::pair<int, float>>> adjacent;

    explicit TextbookGraph(const MapInfo& map) {
        const int n = static_cast<int>(map.GetDijkNodes().size());
        adjacent.resize(n + 2);
        for (int u = 0; u < n + 2; ++u)
            for (int v = 0; v < n + 2; ++v)
                if (u != v && map.GetDijkWeight(u, v) < FLT_MAX) adjacent[u].emplace_back(v, map.GetDijkWeight(u, v));
    }

    bool Run(std::vector<int>& nodes) const {
        const int count = static_cast<int>(adjacent.size());
        std::vector<float> dist(count, FLT_MAX);
        std::vector<int> parent(count, -1);
        using Entry = std::pair<float, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        dist[0] = 0.0f;
        open.push(Entry(0.0f, 0));
        while (!open.empty()) {
            const Entry top = open.top();
            open.pop();
            if (top.first != dist[top.second]) continue;
            for (const auto& edge : adjacent[top.second]) {
                const float d = top.first + edge.second;
                if (d < dist[edge.first]) {
                    dist[edge.first] = d;
                    parent[edge.first] = top.second;
                    open.push(Entry(d, edge.first));
                }
            }
        }
        nodes.clear();
        for (int v = parent[count - 1]; v > 0; v = parent[v]) nodes.push_back(v - 1);
        return parent[count - 1] >= 0;
    }
};

// The first query whose way-point stage succeeds, connected in both the map and the literal copy.
const std::pair<fVector2, fVector2>& ConnectedQuery(Fixture& f) {
    for (const auto& q : f.queries) {
        CPath::ConnectWayPointEnds(f.bench->map, q.first, q.second);
        std::vector<int> nodes;
        if (CPath::SearchWayPointGraph(f.bench->map, nodes)) {
            f.literal->ConnectEnds(q.first, q.second);
            return q;
        }
    }
    return f.queries.front();
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The graph search beside a textbook binary-heap Dijkstra on the same graph, alternating in every
// iteration (counter x_textbook; the literal quadratic loop is timed beside them as x_literal at
// the smaller sizes, where it finishes in reasonable time). Both must find paths of the same legs.
void BM_SearchCPath(benchmark::State& state) {
    Fixture& f = FixtureFor(static_cast<int>(state.range(0)));
    ConnectedQuery(f);
    const TextbookGraph graph(f.bench->map);
    const bool withLiteral = state.range(0) <= 200;
    std::vector<int> nodes, textbook, literal;
    double ours = 0, anchor = 0, literalSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(CPath::SearchWayPointGraph(f.bench->map, nodes));
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(graph.Run(textbook));
        const auto end = std::chrono::steady_clock::now();
        if (withLiteral) benchmark::DoNotOptimize(f.literal->ShortestPath(literal));
        literalSeconds += Seconds(end, std::chrono::steady_clock::now());
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    if (nodes.size() != textbook.size() || f.mismatches != 0) state.SkipWithError("the searches disagree");
    state.counters["legs"] = static_cast<double>(nodes.size() + 1);
    state.counters["mismatches"] = f.mismatches;
    state.counters["x_textbook"] = anchor > 0 ? ours / anchor : 0;
    if (withLiteral) state.counters["x_literal"] = literalSeconds > 0 ? ours / literalSeconds : 0;
}

// Connecting start and end to every node beside the plain scan over all regions, alternating on the
// same queries. Counter x_plain_scan.
void BM_ConnectCPath(benchmark::State& state) {
    Fixture& f = FixtureFor(static_cast<int>(state.range(0)));
    size_t i = 0;
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto& q = f.queries[i++ % f.queries.size()];
        const auto start = std::chrono::steady_clock::now();
        CPath::ConnectWayPointEnds(f.bench->map, q.first, q.second);
        const auto middle = std::chrono::steady_clock::now();
        f.literal->ConnectEnds(q.first, q.second);
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["x_plain_scan"] = anchor > 0 ? ours / anchor : 0;
}

#define WAYPOINT_SIZES ->Arg(50)->Arg(200)->Arg(1000)->Arg(2000)->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_SearchCPath) WAYPOINT_SIZES;
BENCHMARK(BM_ConnectCPath) WAYPOINT_SIZES;

}  // namespace

BENCHMARK_MAIN();
