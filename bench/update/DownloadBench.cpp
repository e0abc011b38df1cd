// Downloading a 50 MB pack from the reference update service over loopback: the transfer worker side
// by side with the curl command-line tool fetching the same file.
#include "engine/base/AutoreleasePool.h"
#include "src/update/CCNetwork.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/UpdateTools.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>

namespace {

using test_support::TempFolder;

constexpr size_t kPackBytes = 50u * 1024 * 1024;

class Owner : public engine::Ref {
public:
    void DataArrived() { done = true; }
    std::atomic<bool> done{false};
};

TempFolder* g_temp = nullptr;
UpdateServerProcess* g_server = nullptr;

std::string packUrl() { return g_server->baseUrl() + "data-1-0-6.zip"; }

void BM_CCNetworkDownload(benchmark::State& state) {
    engine::AutoreleasePool pool;
    Owner owner;
    std::string target = *g_temp / "ours.zip";
    for (auto _ : state) {
        owner.done = false;
        CCNetwork* request = CCNetwork::load(packUrl().c_str(), EOprType::EUpdatePack, target.c_str(), &owner,
                                             static_cast<CCNetwork::SEL_CallFunc>(&Owner::DataArrived), nullptr, 0, 0);
        if (!request) {
            state.SkipWithError("transfer did not start");
            break;
        }
        request->retain();
        while (!owner.done) std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (request->GetStatus() != 0) state.SkipWithError("transfer failed");
        request->release();
        pool.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackBytes));
}

void BM_CurlTool(benchmark::State& state) {
    std::string target = *g_temp / "curl.zip";
    for (auto _ : state) {
        if (test_support::runProgram({"curl", "-s", "-f", "-o", target, packUrl()}).status != 0) {
            state.SkipWithError("curl failed");
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackBytes));
}

BENCHMARK(BM_CCNetworkDownload)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CurlTool)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    TempFolder temp;
    std::string bytes(kPackBytes, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) byte = static_cast<char>(random());
    temp.write("serve/data-1-0-6.zip", bytes);
    UpdateServerProcess server(temp / "serve");
    if (server.port() == 0) return 1;
    g_temp = &temp;
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
