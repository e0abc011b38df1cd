// The worker's receive of tunnelled script messages (opcode 52) and their rewriting for the
// scripts, against protobuf-lite's own parse of the same message plus two copies of its payload;
// and the socket buffer read in whole runs against the same read one byte at a time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "client.pb.h"
#include "src/net/PacketFrame.h"
#include "src/net/ScriptReplyRewriter.h"
#include "bench/net/LoopbackFeed.h"
#include "tests/net/MemoryStream.h"

namespace {

std::string tunnelPayload(size_t dataSize)
{
    pb::client::lua_message_msg message;
    message.set_message_id(1234);
    message.set_data(std::string(dataSize, 'p'));
    message.set_compressed(false);
    return message.SerializeAsString();
}

std::string tunnelFrame(size_t dataSize)
{
    const std::string payload = tunnelPayload(dataSize);
    WorldPacket packet(52, payload.size());
    packet.append(payload.data(), payload.size());
    MemoryStream stream;
    SendFrame(stream, packet);
    return std::string(stream.bytes.begin(), stream.bytes.end());
}

// Frames of one size back to back, about 256 KB of them, for the feeding peer.
std::string frameBlock(size_t dataSize)
{
    const std::string frame = tunnelFrame(dataSize);
    std::string block;
    while (block.size() < 262144)
        block += frame;
    return block;
}

void BM_WorkerTunnelReceive(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    LoopbackFeed feed(frameBlock(size));
    c_auth_session_cert cert;
    for (auto _ : state) {
        std::unique_ptr<WorldPacket> packet = ReadFrame(feed.socket());
        if (!packet || !RewriteForScripts(*packet, cert) || packet->size() != size + 2) {
            state.SkipWithError("stream broke");
            break;
        }
        benchmark::DoNotOptimize(packet->contents());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// The same frames from memory: the worker's own work on bytes the socket buffer already holds.
struct RepeatingStream
{
    std::string block;
    size_t cursor = 0;
    bool recv(void* destination, size_t n)
    {
        uint8_t* out = static_cast<uint8_t*>(destination);
        while (n > 0) {
            if (cursor == block.size())
                cursor = 0;
            const size_t run = std::min(n, block.size() - cursor);
            std::memcpy(out, block.data() + cursor, run);
            cursor += run;
            out += run;
            n -= run;
        }
        return true;
    }
};

void BM_WorkerTunnelFromBuffer(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    RepeatingStream stream{frameBlock(size)};
    c_auth_session_cert cert;
    for (auto _ : state) {
        std::unique_ptr<WorldPacket> packet = ReadFrame(stream);
        if (!packet || !RewriteForScripts(*packet, cert) || packet->size() != size + 2) {
            state.SkipWithError("stream broke");
            break;
        }
        benchmark::DoNotOptimize(packet->contents());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

void BM_LiteParsePlusTwoCopies(benchmark::State& state)
{
    const size_t size = size_t(state.range(0));
    const std::string payload = tunnelPayload(size);
    std::vector<char> first(payload.size()), second(size);
    for (auto _ : state) {
        std::memcpy(first.data(), payload.data(), payload.size());
        pb::client::lua_message_msg message;
        if (!message.ParseFromArray(first.data(), int(first.size()))) {
            state.SkipWithError("parse failed");
            break;
        }
        std::memcpy(second.data(), message.data().data(), size);
        benchmark::DoNotOptimize(second.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

const int64_t kLargeFrame = 61440;

void BM_SocketReadRuns(benchmark::State& state)
{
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

void BM_SocketReadByteByByte(benchmark::State& state)
{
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

} // namespace

BENCHMARK(BM_WorkerTunnelReceive)->Arg(32)->Arg(512)->Arg(8192)->Arg(kLargeFrame);
BENCHMARK(BM_WorkerTunnelFromBuffer)->Arg(32)->Arg(512)->Arg(8192)->Arg(kLargeFrame);
BENCHMARK(BM_LiteParsePlusTwoCopies)->Arg(32)->Arg(512)->Arg(8192)->Arg(kLargeFrame);
BENCHMARK(BM_SocketReadRuns);
BENCHMARK(BM_SocketReadByteByByte);

BENCHMARK_MAIN();
