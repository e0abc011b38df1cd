// The whole receive path on arbitrary bytes: a peer on 127.0.0.1 sends them to the connection
// manager's worker and closes; the worker frames, rewrites and queues what it reads, and the frame
// tick hands it to a native script handler until the closing event arrives.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "src/app/Runtime.h"
#include "tests/net/ClientMgrHarness.h"
#include "tests/net/LocalListener.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static Runtime runtime;  // the connection manager's and the thread pool's home, for the whole run
    static ClientMgrHarness harness;
    static LocalListener listener;
    harness.received.clear();
    harness.mgr().Connect(listener.address().c_str());
    if (!listener.accept()) __builtin_trap();
    listener.sendBytes(std::string(reinterpret_cast<const char*>(data), size));
    listener.closePeer();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (harness.received.empty() || harness.received.back().opcode != ClientMgr::OPCODE_CLOSED) {
        if (std::chrono::steady_clock::now() > end)
            __builtin_trap();  // the end of the stream never reached the handler
        harness.tick();
    }
    if (harness.received.front().opcode != ClientMgr::OPCODE_CONNECTED ||
        harness.mgr().getThreadState() != ThreadBase::STATE_RUNNING)
        __builtin_trap();
    return 0;
}
