// Downloading a 50 MB pack from the reference update service over loopback: the transfer worker side
// by side with the curl command-line tool fetching the same file, each download checked against the
// pack's digest.
#include <benchmark/benchmark.h>
#include <openssl/sha.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "engine/base/AutoreleasePool.h"
#include "src/update/CCNetwork.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/UpdateTools.h"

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

std::string packUrl() {
    return g_server->baseUrl() + "data-1-0-6.zip";
}

std::string g_digest;  // SHA-256 of the served pack

std::string sha256(const std::string& bytes) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool fetchedWhole(const std::string& path) {
    return sha256(test_support::readFile(path)) == g_digest;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The transfer worker fetching the pack into a file, beside the curl tool fetching it, one after the
// other in every iteration; both files must have the served pack's digest, so a fast wrong download
// cannot score. Counter x_curl: our time over curl's.
void BM_CCNetworkDownload(benchmark::State& state) {
    engine::AutoreleasePool pool;
    Owner owner;
    const std::string ours = *g_temp / "ours.zip";
    const std::string theirs = *g_temp / "curl.zip";
    double oursSeconds = 0, curlSeconds = 0;
    for (auto _ : state) {
        std::remove(ours.c_str());
        std::remove(theirs.c_str());
        owner.done = false;
        const auto start = std::chrono::steady_clock::now();
        CCNetwork* request = CCNetwork::load(packUrl().c_str(), EOprType::EUpdatePack, ours.c_str(), &owner,
                                             static_cast<CCNetwork::SEL_CallFunc>(&Owner::DataArrived), nullptr, 0, 0);
        if (!request) {
            state.SkipWithError("transfer did not start");
            break;
        }
        request->retain();
        while (!owner.done) std::this_thread::sleep_for(std::chrono::microseconds(200));
        const auto middle = std::chrono::steady_clock::now();
        const bool transferred = request->GetStatus() == 0;
        request->release();
        pool.clear();
        const bool tool = test_support::runProgram({"curl", "-s", "-f", "-o", theirs, packUrl()}).status == 0;
        const auto end = std::chrono::steady_clock::now();
        if (!transferred || !tool || !fetchedWhole(ours) || !fetchedWhole(theirs)) {
            state.SkipWithError("a download failed or fetched other bytes");
            break;
        }
        oursSeconds += Seconds(start, middle);
        curlSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackBytes));
    state.counters["x_curl"] = curlSeconds > 0 ? oursSeconds / curlSeconds : 0;
}

BENCHMARK(BM_CCNetworkDownload)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TempFolder temp;
    std::string bytes(kPackBytes, '\0');
    std::mt19937 random(7);
    for (char& byte : bytes) byte = static_cast<char>(random());
    temp.write("serve/data-1-0-6.zip", bytes);
    g_digest = sha256(bytes);
    UpdateServerProcess server(temp / "serve");
    if (server.port() == 0) return 1;
    g_temp = &temp;
    g_server = &server;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
