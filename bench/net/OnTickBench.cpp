// The main thread's per-frame delivery: onTick's cost per event with no script handler (against a
// bare pop and free of a queued packet), and the number of frames a burst takes to reach a handler.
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

std::string tunnelFrames(int count, size_t dataSize)
{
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

const int kEvents = 20000;

// Every iteration takes one event that the worker has already queued.
void BM_OnTickPerEvent(benchmark::State& state)
{
    LocalListener listener;
    ClientMgr mgr;
    CThreadPool pool;
    pool.execute(&mgr);
    mgr.Connect(listener.address().c_str());
    listener.accept();
    listener.sendBytes(tunnelFrames(kEvents, size_t(state.range(0))));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    mgr.onTick();  // the connect event
    for (auto _ : state)
        mgr.onTick();
    pool.stop(&mgr);
}

void BM_QueuePopAndFree(benchmark::State& state)
{
    FastQueue<IOCmd, Mutex, 32> queue;
    for (int i = 0; i < kEvents; ++i)
        queue.push(IOCmd{0, new WorldPacket(52, size_t(state.range(0)))});
    for (auto _ : state) {
        IOCmd command{0, nullptr};
        queue.pop(command);
        delete static_cast<WorldPacket*>(command.payload);
    }
    IOCmd rest{0, nullptr};
    while (queue.pop(rest))
        delete static_cast<WorldPacket*>(rest.payload);
}

// Frames a burst of N packets takes to reach the handler, reported per packet (1 means N frames).
void BM_BurstFrames(benchmark::State& state)
{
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

} // namespace

BENCHMARK(BM_OnTickPerEvent)->Arg(32)->Arg(8192)->Iterations(kEvents - 1);
BENCHMARK(BM_QueuePopAndFree)->Arg(32)->Arg(8192)->Iterations(kEvents - 1);
BENCHMARK(BM_BurstFrames)->Arg(3)->Arg(100)->Iterations(5)->UseRealTime();

BENCHMARK_MAIN();
