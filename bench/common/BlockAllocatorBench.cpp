// BlockAllocator against malloc/free with the same pattern: a population of live objects in which
// one object at a time, chosen by a fixed pseudo-random sequence, is freed and a new one allocated.
// The counter system_allocs_per_op counts heap allocations after warm-up.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "bench/common/CountingMalloc.h"
#include "src/common/BlockAllocator.h"

namespace {

struct Payload
{
    int32_t values[30];
};

struct PooledObject : public BlockAllocator<PooledObject, 20, 4>
{
    Payload payload;
};

struct PooledPolicy
{
    static void* make() { return new PooledObject; }
    static void destroy(void* p) { delete static_cast<PooledObject*>(p); }
};

struct MallocPolicy
{
    static void* make() { return std::malloc(sizeof(PooledObject)); }
    static void destroy(void* p) { std::free(p); }
};

const size_t kLive = 1000;

std::vector<uint32_t> victimSequence()
{
    std::mt19937 rng(7);
    std::vector<uint32_t> order(1 << 14);
    for (uint32_t& v : order)
        v = rng() % kLive;
    return order;
}

template <class Policy>
void BM_ReplaceOne(benchmark::State& state)
{
    const std::vector<uint32_t> order = victimSequence();
    std::vector<void*> live(kLive);
    for (void*& p : live)
        p = Policy::make();
    for (uint32_t victim : order) {  // warm-up: the pattern once through
        Policy::destroy(live[victim]);
        live[victim] = Policy::make();
    }
    counting_malloc::enable(true);
    const uint64_t before = counting_malloc::allocations();
    size_t step = 0;
    for (auto _ : state) {
        const uint32_t victim = order[step++ & (order.size() - 1)];
        Policy::destroy(live[victim]);
        void* p = Policy::make();
        benchmark::DoNotOptimize(p);
        live[victim] = p;
    }
    const uint64_t allocs = counting_malloc::allocations() - before;
    counting_malloc::enable(false);
    state.counters["system_allocs_per_op"] = double(allocs) / double(state.iterations());
    for (void* p : live)
        Policy::destroy(p);
}

BENCHMARK_TEMPLATE(BM_ReplaceOne, PooledPolicy);
BENCHMARK_TEMPLATE(BM_ReplaceOne, MallocPolicy);

} // namespace
