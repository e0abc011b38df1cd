// Tunnelled script messages (opcode 52): cut from bytes in memory and rewritten for the scripts,
// against protobuf-lite's own parse of the same message plus two copies of its payload; cut from a
// real socket, against a bare 64 KB recv loop taking the same bytes; and the socket buffer read in
// whole runs against the same read one byte at a time.
#include <benchmark/benchmark.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "bench/net/LoopbackFeed.h"
#include "client.pb.h"
#include "src/net/PacketFrame.h"
#include "src/net/ScriptReplyRewriter.h"
#include "tests/net/MemoryStream.h"

namespace {

std::string tunnelPayload(size_t dataSize) {
    pb::client::lua_message_msg message;
    message.set_message_id(1234);
    message.set_data(std::string(dataSize, 'p'));
    message.set_compressed(false);
    return message.SerializeAsString();
}

std::string tunnelFrame(size_t dataSize) {
    const std::string payload = tunnelPayload(dataSize);
    WorldPacket packet(52, payload.size());
    packet.append(payload.data(), payload.size());
    MemoryStream stream;
    SendFrame(stream, packet);
    return std::string(stream.bytes.begin(), stream.bytes.end());
}

// Frames of one size back to back, about 256 KB of them, for the feeding peer.
std::string frameBlock(size_t dataSize) {
    const std::string frame = tunnelFrame(dataSize);
    std::string block;
    while (block.size() < 262144) block += frame;
    return block;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The same frames from memory: the network's own work on bytes the socket buffer already holds.
struct RepeatingStream {
    std::string block;
    size_t cursor = 0;
    bool recv(void* destination, size_t n) {
        uint8_t* out = static_cast<uint8_t*>(destination);
        while (n > 0) {
            if (cursor == block.size()) cursor = 0;
            const size_t run = std::min(n, block.size() - cursor);
            std::memcpy(out, block.data() + cursor, run);
            cursor += run;
            out += run;
            n -= run;
        }
        return true;
    }
};

// One tunnelled message the way the client takes it: the worker cuts the frame (into a packet the
// main thread handed back), and onTick on the main thread rewrites it for the scripts. The anchor,
// in the same iteration: protobuf-lite's parse of the same message plus two copies of its payload
// (into the parse buffer, out of the parsed string). Counter x_lite: our time over the anchor's.
void BM_TunnelFrameFromBuffer(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    RepeatingStream stream{frameBlock(size)};
    const std::string payload = tunnelPayload(size);
    std::vector<char> first(payload.size()), second(size);
    c_auth_session_cert cert;
    std::unique_ptr<WorldPacket> spare;
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<WorldPacket> packet = ReadFrame(stream, std::move(spare));
        const bool rewritten = packet && RewriteForScripts(*packet, cert);
        benchmark::DoNotOptimize(packet ? packet->contents() : nullptr);
        const auto middle = std::chrono::steady_clock::now();
        std::memcpy(first.data(), payload.data(), payload.size());
        pb::client::lua_message_msg message;
        const bool parsed = message.ParseFromArray(first.data(), int(first.size()));
        std::memcpy(second.data(), message.data().data(), std::min(size, message.data().size()));
        benchmark::DoNotOptimize(second.data());
        const auto end = std::chrono::steady_clock::now();
        if (!rewritten || !parsed || packet->size() != size + 2 || packet->GetOpcode() != 1234 ||
            std::memcmp(packet->contents() + 2, second.data(), size) != 0) {
            state.SkipWithError("the frame or its rewrite is wrong");
            break;
        }
        spare = std::move(packet);  // as onTick hands it back
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.counters["x_lite"] = anchor > 0 ? ours / anchor : 0;
}

// Frames through a real socket over 127.0.0.1: the worker's ReadFrame on its TcpSocket, beside a
// bare loop of 64 KB recv calls on a second connection fed the same bytes, alternating in each
// iteration; one iteration takes 64 KB of frames (at least one). Counter x_bare_recv.
void BM_TunnelFrameThroughSocket(benchmark::State& state) {
    const size_t size = size_t(state.range(0));
    const size_t frameBytes = tunnelFrame(size).size();
    const size_t payloadBytes = tunnelPayload(size).size();
    const size_t framesPerRound = std::max<size_t>(1, 65536 / frameBytes);
    LoopbackFeed feed(frameBlock(size));
    LoopbackFeed bare(frameBlock(size));
    std::vector<uint8_t> sink(65536);
    std::unique_ptr<WorldPacket> spare;
    int64_t owed = 0;  // bytes the bare loop still has to take to match ours
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bool whole = true;
        for (size_t i = 0; i < framesPerRound && whole; ++i) {
            std::unique_ptr<WorldPacket> packet = ReadFrame(feed.socket(), std::move(spare));
            whole = packet && packet->GetOpcode() == 52 && packet->size() == payloadBytes;
            benchmark::DoNotOptimize(packet ? packet->contents() : nullptr);
            spare = std::move(packet);
        }
        const auto middle = std::chrono::steady_clock::now();
        owed += int64_t(framesPerRound * frameBytes);
        while (owed > 0 && whole) {
            const ssize_t got = ::recv(bare.socket().fd(), sink.data(), sink.size(), 0);
            whole = got > 0;
            owed -= got;
        }
        const auto end = std::chrono::steady_clock::now();
        if (!whole) {
            state.SkipWithError("stream broke");
            break;
        }
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(framesPerRound * frameBytes));
    state.counters["x_bare_recv"] = anchor > 0 ? ours / anchor : 0;
}

const int64_t kLargeFrame = 61440;

void BM_SocketReadRuns(benchmark::State& state) {
    LoopbackFeed feed(frameBlock(size_t(kLargeFrame)));
    std::vector<uint8_t> frame(tunnelFrame(size_t(kLargeFrame)).size());
    for (auto _ : state) {
        if (!feed.socket().recv(frame.data(), frame.size())) {
            state.SkipWithError("stream broke");
            break;
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

void BM_SocketReadByteByByte(benchmark::State& state) {
    LoopbackFeed feed(frameBlock(size_t(kLargeFrame)));
    std::vector<uint8_t> frame(tunnelFrame(size_t(kLargeFrame)).size());
    for (auto _ : state) {
        for (uint8_t& byte : frame) {
            const int got = feed.socket().recvByte();
            if (got < 0) {
                state.SkipWithError("stream broke");
                return;
            }
            byte = uint8_t(got);
        }
        benchmark::DoNotOptimize(frame.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}

}  // namespace

BENCHMARK(BM_TunnelFrameFromBuffer)->Arg(32)->Arg(512)->Arg(8192)->Arg(kLargeFrame)->UseManualTime();
BENCHMARK(BM_TunnelFrameThroughSocket)->Arg(32)->Arg(512)->Arg(8192)->Arg(kLargeFrame)->UseManualTime();
BENCHMARK(BM_SocketReadRuns);
BENCHMARK(BM_SocketReadByteByByte);

BENCHMARK_MAIN();
