// FastQueue against a mutex-guarded std::deque, alternating in one loop: single-thread push+pop with
// a standing backlog, and one producer with one consumer. The counter allocs_per_item counts heap
// allocations of our queue operations (thread creation excluded), never the anchor's.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include "bench/common/CountingMalloc.h"
#include "src/common/FastQueue.h"

namespace {

// The anchor: std::deque behind one mutex, with the same push/pop shape.
class LockedDeque {
public:
    void push(const IOCmd& cmd) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(cmd);
    }
    bool pop(IOCmd& out) {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_items.empty()) return false;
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
const int kBatch = 256;    // push+pop pairs between two clock reads

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

template <class Queue>
void warmUp(Queue& queue) {
    IOCmd out{};
    for (int i = 0; i < kBacklog; ++i) queue.push(IOCmd{uint32_t(i), nullptr});
    // One full turn of chunks, so the spare exists.
    for (int i = 0; i < 1000; ++i) {
        queue.push(IOCmd{uint32_t(i), nullptr});
        queue.pop(out);
    }
}

template <class Queue>
void pushPopBatch(Queue& queue, uint32_t& kind, IOCmd& out) {
    for (int i = 0; i < kBatch; ++i) {
        queue.push(IOCmd{kind++, &out});
        queue.pop(out);
        benchmark::DoNotOptimize(out);
    }
}

// Single-thread push+pop with a standing backlog: 256 pairs on FastQueue, then 256 on the locked
// deque, in every iteration. Reported: the time of our 256 pairs; x_locked_deque: our time over the deque's;
// allocs_per_item: heap allocations of our pairs (counted in our loop only).
void BM_PushPop(benchmark::State& state) {
    CmdQueue ours;
    LockedDeque theirs;
    warmUp(ours);
    warmUp(theirs);
    IOCmd out{};
    uint32_t kind = 0;
    double oursSeconds = 0, anchorSeconds = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        counting_malloc::enable(true);
        const uint64_t before = counting_malloc::allocations();
        const auto start = std::chrono::steady_clock::now();
        pushPopBatch(ours, kind, out);
        const auto middle = std::chrono::steady_clock::now();
        allocs += counting_malloc::allocations() - before;
        counting_malloc::enable(false);
        const auto resumed = std::chrono::steady_clock::now();
        pushPopBatch(theirs, kind, out);
        const auto end = std::chrono::steady_clock::now();
        oursSeconds += Seconds(start, middle);
        anchorSeconds += Seconds(resumed, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["allocs_per_item"] = double(allocs) / double(state.iterations() * kBatch);
    state.counters["x_locked_deque"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
    state.SetItemsProcessed(state.iterations() * kBatch);
}

const uint32_t kItemsPerRun = 1 << 16;

// One producer thread and the consumer on the calling thread move kItemsPerRun items through
// queue; window is how far the producer may run ahead. Returns the heap allocations of the queue
// operations when `count` (thread creation excluded).
template <class Queue>
uint64_t oneRun(Queue& queue, uint32_t window, bool count) {
    std::atomic<uint32_t> consumed{0};
    IOCmd out{};
    std::thread producer([&] {
        counting_malloc::enable(count);
        for (uint32_t i = 0; i < kItemsPerRun; ++i) {
            while (i - consumed.load(std::memory_order_acquire) >= window) std::this_thread::yield();
            queue.push(IOCmd{i, nullptr});
        }
        counting_malloc::enable(false);
    });
    counting_malloc::enable(count);
    const uint64_t before = counting_malloc::allocations();
    for (uint32_t got = 0; got < kItemsPerRun;) {
        if (queue.pop(out)) consumed.store(++got, std::memory_order_release);
    }
    producer.join();
    const uint64_t allocs = counting_malloc::allocations() - before;
    counting_malloc::enable(false);
    benchmark::DoNotOptimize(out);
    return allocs;
}

// One producer with one consumer, one queue of each kind for the whole run, a run of each in every
// iteration. The argument is how far the producer may run ahead: 0 for no limit (throughput, the
// backlog grows and shrinks), 32 for one chunk (the steady state, in which the spare chunk is always
// free again by the time the writer needs the next one). Counter x_locked_deque.
void BM_ProducerConsumer(benchmark::State& state) {
    const uint32_t window = state.range(0) ? uint32_t(state.range(0)) : kItemsPerRun;
    CmdQueue ours;
    LockedDeque theirs;
    warmUp(ours);
    warmUp(theirs);
    IOCmd drain{};
    while (ours.pop(drain)) {}
    while (theirs.pop(drain)) {}
    uint64_t allocs = 0;
    double oursSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        allocs += oneRun(ours, window, true);
        const auto middle = std::chrono::steady_clock::now();
        oneRun(theirs, window, false);
        const auto end = std::chrono::steady_clock::now();
        oursSeconds += Seconds(start, middle);
        anchorSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["allocs_per_item"] = double(allocs) / double(state.iterations() * kItemsPerRun);
    state.counters["x_locked_deque"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
    state.SetItemsProcessed(state.iterations() * kItemsPerRun);
}

BENCHMARK(BM_PushPop)->UseManualTime();
BENCHMARK(BM_ProducerConsumer)->Arg(0)->Arg(32)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
