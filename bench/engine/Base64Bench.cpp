// Base64 encoding and decoding of 1 MB beside OpenSSL's EVP block codec on the same bytes. Each
// iteration runs both, so the counter x_openssl is the ratio within one run.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Base64.h"

namespace {

// 1048576 bytes is 349525 groups of three and one byte over, so the encoded text ends in two
// padding characters and the tail case is covered as well.
constexpr size_t kBytes = 1 << 20;

// Built once, on the first call, from a fixed seed, so both benchmarks and every run work on the
// same bytes. The callers fetch it before their timed loops.
const std::vector<unsigned char>& Bytes() {
    static const std::vector<unsigned char> bytes = [] {
        std::vector<unsigned char> b(kBytes);
        std::mt19937 random(64);
        for (unsigned char& c : b) c = static_cast<unsigned char>(random());
        return b;
    }();
    return bytes;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_Base64Encode1MB(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = Bytes();
    // EVP_EncodeBlock writes 4 characters for each group of three, the partial one included, and
    // then a terminating zero: 349526 * 4 + 1 = 1398105 bytes. The division here rounds down to
    // 349525 groups, and the 8 extra bytes cover the last group and the zero.
    std::vector<unsigned char> theirs(kBytes / 3 * 4 + 8);
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine::base64Encode(bytes.data(), bytes.size()));
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EVP_EncodeBlock(theirs.data(), bytes.data(), static_cast<int>(bytes.size())));
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        // Just our half goes into the reported time, and so into the bytes per second; the OpenSSL
        // half shows up in the counter alone.
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
    state.counters["x_openssl"] = anchor > 0 ? ours / anchor : 0;
}

void BM_Base64Decode1MB(benchmark::State& state) {
    const std::string text = engine::base64Encode(Bytes().data(), Bytes().size());
    std::vector<unsigned char> out;
    // EVP_DecodeBlock does not take the padding off its output: 1398104 characters give 1048578
    // bytes, two more than kBytes, so the buffer needs some room to spare.
    std::vector<unsigned char> theirs(kBytes + 8);
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        // Emptied before the clock starts; clear() keeps the capacity.
        out.clear();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(engine::base64Decode(text.data(), text.size(), out));
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(EVP_DecodeBlock(theirs.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                                 static_cast<int>(text.size())));
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(state.iterations() * kBytes);
    state.counters["x_openssl"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK(BM_Base64Encode1MB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Base64Decode1MB)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
