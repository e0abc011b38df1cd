// BlockAllocator against malloc/free with the same pattern: a population of live objects in which
// one object at a time, chosen by a fixed pseudo-random sequence, is freed and a new one allocated,
// both in the same loop. The counter system_allocs_per_op counts our heap allocations after warm-up.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/common/CountingMalloc.h"
#include "src/common/BlockAllocator.h"

namespace {

struct Payload {
    int32_t values[30];
};

struct PooledObject : public BlockAllocator<PooledObject, 20, 4> {
    Payload payload;
};

struct PooledPolicy {
    static void* make() { return new PooledObject; }
    static void destroy(void* p) { delete static_cast<PooledObject*>(p); }
};

struct MallocPolicy {
    static void* make() { return std::malloc(sizeof(PooledObject)); }
    static void destroy(void* p) { std::free(p); }
};

const size_t kLive = 1000;

std::vector<uint32_t> victimSequence() {
    std::mt19937 rng(7);
    std::vector<uint32_t> order(1 << 14);
    for (uint32_t& v : order) v = rng() % kLive;
    return order;
}

// A population of kLive objects of one policy, warmed up by one pass of the pattern.
template <class Policy>
struct Population {
    std::vector<void*> live;
    size_t step = 0;

    explicit Population(const std::vector<uint32_t>& order) : live(kLive) {
        for (void*& p : live) p = Policy::make();
        for (uint32_t victim : order) {
            Policy::destroy(live[victim]);
            live[victim] = Policy::make();
        }
    }
    ~Population() {
        for (void* p : live) Policy::destroy(p);
    }
    // kBatch replacements along the pattern.
    void replace(const std::vector<uint32_t>& order) {
        for (int i = 0; i < kBatch; ++i) {
            const uint32_t victim = order[step++ & (order.size() - 1)];
            Policy::destroy(live[victim]);
            void* p = Policy::make();
            benchmark::DoNotOptimize(p);
            live[victim] = p;
        }
    }
    static constexpr int kBatch = 256;
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Every iteration makes 256 replacements with the block allocator, then 256 with malloc and free;
// the reported time is that of our 256, the counter x_malloc our time over malloc's. Only our
// loop counts its heap allocations (system_allocs_per_op): the counting hook costs malloc a few
// nanoseconds, which must not slow the anchor.
void BM_ReplaceOne(benchmark::State& state) {
    const std::vector<uint32_t> order = victimSequence();
    Population<PooledPolicy> ours(order);
    Population<MallocPolicy> theirs(order);
    double oursSeconds = 0, anchorSeconds = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        counting_malloc::enable(true);
        const uint64_t before = counting_malloc::allocations();
        const auto start = std::chrono::steady_clock::now();
        ours.replace(order);
        const auto middle = std::chrono::steady_clock::now();
        allocs += counting_malloc::allocations() - before;
        counting_malloc::enable(false);
        const auto resumed = std::chrono::steady_clock::now();
        theirs.replace(order);
        const auto end = std::chrono::steady_clock::now();
        oursSeconds += Seconds(start, middle);
        anchorSeconds += Seconds(resumed, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["system_allocs_per_op"] =
        double(allocs) / double(state.iterations() * Population<PooledPolicy>::kBatch);
    state.counters["x_malloc"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
    state.SetItemsProcessed(state.iterations() * Population<PooledPolicy>::kBatch);
}

BENCHMARK(BM_ReplaceOne)->UseManualTime();

}  // namespace
