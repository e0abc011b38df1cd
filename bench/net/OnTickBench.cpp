// The main thread's per-frame delivery: onTick's cost per event with no script handler (the rewrite
// for the scripts runs here; the worker only frames), beside a bare pop and free of a queued packet in
// the same loop; and the number of frames a burst takes to reach a handler.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "client.pb.h"
#include "src/app/Runtime.h"
#include "src/common/FastQueue.h"
#include "src/net/PacketFrame.h"
#include "tests/net/ClientMgrHarness.h"
#include "tests/net/LocalListener.h"
#include "tests/net/MemoryStream.h"

namespace {

std::string tunnelFrames(int count, size_t dataSize) {
    pb::client::lua_message_msg message;
    message.set_message_id(77);
    message.set_data(std::string(dataSize, 'd'));
    message.set_compressed(false);
    const std::string payload = message.SerializeAsString();
    MemoryStream stream;
    for (int i = 0; i < count; ++i) {
        WorldPacket packet(52, payload.size());
        packet.append(payload.data(), payload.size());
        SendFrame(stream, packet);
    }
    return std::string(stream.bytes.begin(), stream.bytes.end());
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Every iteration takes one tunnelled event of the argument's data size that the worker has already
// queued (onTick pops it, rewrites it for the scripts and hands the packet back), then pops and frees
// a queued packet of the same size from a bare queue: the anchor. Reported: us_per_event, onTick's
// time per event, and x_pop_free, its time over the anchor's. The iteration count is the number of
// events sent less the connect event's one.
void BM_OnTickPerEvent(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    const int events = int(state.max_iterations) + 1;
    LocalListener listener;
    ClientMgr mgr;
    CThreadPool pool;
    pool.execute(&mgr);
    mgr.Connect(listener.address().c_str());
    listener.accept();
    listener.sendBytes(tunnelFrames(events, size));
    FastQueue<IOCmd, Mutex, 32> queue;
    for (int i = 0; i < events; ++i) queue.push(IOCmd{0, new WorldPacket(52, size)});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    mgr.onTick();  // the connect event
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        mgr.onTick();
        const auto middle = std::chrono::steady_clock::now();
        IOCmd command{0, nullptr};
        queue.pop(command);
        delete static_cast<WorldPacket*>(command.payload);
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    pool.stop(&mgr);
    IOCmd rest{0, nullptr};
    while (queue.pop(rest)) delete static_cast<WorldPacket*>(rest.payload);
    state.counters["us_per_event"] = ours * 1e6 / double(state.iterations());
    state.counters["x_pop_free"] = anchor > 0 ? ours / anchor : 0;
}

// Frames a burst of N packets takes to reach the handler, reported per packet (1 means N frames).
void BM_BurstFrames(benchmark::State& state) {
    const int count = int(state.range(0));
    LocalListener listener;
    Runtime runtime;  // the harness drives the runtime's connection manager
    ClientMgrHarness harness;
    harness.mgr().Connect(listener.address().c_str());
    listener.accept();
    harness.tickUntil(1);
    double frames = 0;
    double packets = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = harness.received.size();
        listener.sendBytes(tunnelFrames(count, 16));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const size_t startFrame = harness.frames;
        state.ResumeTiming();
        harness.tickUntil(before + size_t(count));
        frames += double(harness.frames - startFrame);
        packets += count;
    }
    state.counters["frames_per_packet"] = frames / packets;
}

}  // namespace

// Fewer events of the larger sizes, so that a burst stays within a few megabytes.
BENCHMARK(BM_OnTickPerEvent)->Arg(32)->Iterations(19999)->UseManualTime();
BENCHMARK(BM_OnTickPerEvent)->Arg(512)->Iterations(19999)->UseManualTime();
BENCHMARK(BM_OnTickPerEvent)->Arg(8192)->Iterations(1999)->UseManualTime();
BENCHMARK(BM_OnTickPerEvent)->Arg(61440)->Iterations(199)->UseManualTime();
BENCHMARK(BM_BurstFrames)->Arg(3)->Arg(100)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
