// FastQueue against a mutex-guarded std::deque: single-thread push+pop with a standing backlog, and
// one producer with one consumer. The counter allocs_per_item counts heap allocations of the queue
// operations (thread creation excluded).
#include <benchmark/benchmark.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "bench/common/CountingMalloc.h"
#include "src/common/FastQueue.h"

namespace {

// The anchor: std::deque behind one mutex, with the same push/pop shape.
class LockedDeque
{
public:
    void push(const IOCmd& cmd)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(cmd);
    }
    bool pop(IOCmd& out)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty())
            return false;
        out = m_items.front();
        m_items.pop_front();
        return true;
    }

private:
    std::mutex m_mutex;
    std::deque<IOCmd> m_items;
};

using CmdQueue = FastQueue<IOCmd, Mutex, 32>;

const int kBacklog = 100;  // keeps reading and writing in different chunks

template <class Queue>
void BM_PushPop(benchmark::State& state)
{
    Queue queue;
    IOCmd out{};
    for (int i = 0; i < kBacklog; ++i)
        queue.push(IOCmd{uint32_t(i), nullptr});
    // Warm-up: one full turn of chunks, so the spare exists.
    for (int i = 0; i < 1000; ++i) {
        queue.push(IOCmd{uint32_t(i), nullptr});
        queue.pop(out);
    }
    counting_malloc::enable(true);
    const uint64_t before = counting_malloc::allocations();
    uint32_t kind = 0;
    for (auto _ : state) {
        queue.push(IOCmd{kind++, &out});
        queue.pop(out);
        benchmark::DoNotOptimize(out);
    }
    const uint64_t allocs = counting_malloc::allocations() - before;
    counting_malloc::enable(false);
    state.counters["allocs_per_item"] = double(allocs) / double(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

const uint32_t kItemsPerRun = 1 << 16;
// One producer thread and the consumer on the benchmark thread, one queue for the whole run. The
// argument is how far the producer may run ahead: 0 for no limit (throughput, the backlog grows and
// shrinks), 32 for one chunk (the steady state, in which the spare chunk is always free again by the
// time the writer needs the next one).
template <class Queue>
void BM_ProducerConsumer(benchmark::State& state)
{
    const uint32_t window = state.range(0) ? uint32_t(state.range(0)) : kItemsPerRun;
    Queue queue;
    IOCmd out{};
    for (uint32_t i = 0; i < 64; ++i)  // warm-up: a second chunk exists
        queue.push(IOCmd{i, nullptr});
    while (queue.pop(out)) {
    }
    uint64_t allocs = 0;
    for (auto _ : state) {
        std::atomic<uint32_t> consumed{0};
        std::thread producer([&] {
            counting_malloc::enable(true);
            for (uint32_t i = 0; i < kItemsPerRun; ++i) {
                while (i - consumed.load(std::memory_order_acquire) >= window)
                    std::this_thread::yield();
                queue.push(IOCmd{i, nullptr});
            }
            counting_malloc::enable(false);
        });
        counting_malloc::enable(true);
        const uint64_t before = counting_malloc::allocations();
        for (uint32_t got = 0; got < kItemsPerRun;) {
            if (queue.pop(out))
                consumed.store(++got, std::memory_order_release);
        }
        producer.join();
        allocs += counting_malloc::allocations() - before;
        counting_malloc::enable(false);
        benchmark::DoNotOptimize(out);
    }
    state.counters["allocs_per_item"] = double(allocs) / double(state.iterations() * kItemsPerRun);
    state.SetItemsProcessed(state.iterations() * kItemsPerRun);
}

BENCHMARK_TEMPLATE(BM_PushPop, CmdQueue);
BENCHMARK_TEMPLATE(BM_PushPop, LockedDeque);
BENCHMARK_TEMPLATE(BM_ProducerConsumer, CmdQueue)->Arg(0)->Arg(32)->UseRealTime();
BENCHMARK_TEMPLATE(BM_ProducerConsumer, LockedDeque)->Arg(0)->Arg(32)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
