// LoadInt of the fast bit reader per integer, beside protobuf's parse of the same values as a packed
// sint32 field (varints with zigzag signs) and beside the literal reader. Each iteration decodes the
// same values both ways, so the counter x_protobuf is the ratio of one run.
#include <benchmark/benchmark.h>
#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/wire_format_lite.h>

#include <chrono>
#include <random>
#include <vector>

#include "src/engine_ext/BitReader.h"
#include "src/engine_ext/BitWriter.h"

namespace {

constexpr int kValues = 4096;

struct Encoded {
    std::vector<unsigned char> bits;
    std::vector<unsigned char> varints;
};

// Values the sprite and armature files hold: mostly small offsets and sizes, some ids and fixed-point floats.
const Encoded& Values() {
    static const Encoded encoded = [] {
        std::mt19937 random(7);
        BitWriter writer;
        std::vector<unsigned char> varints(kValues * 5);
        google::protobuf::uint8* out = varints.data();
        for (int i = 0; i < kValues; ++i) {
            const int kind = static_cast<int>(random() % 10);
            const int value = kind < 7   ? static_cast<int>(random() % 512) - 256
                              : kind < 9 ? static_cast<int>(random() % 100000)
                                         : static_cast<int>(random() % 20000000) - 10000000;
            writer.WriteInt(value);
            out = google::protobuf::io::CodedOutputStream::WriteVarint32ToArray(
                google::protobuf::internal::WireFormatLite::ZigZagEncode32(value), out);
        }
        varints.resize(static_cast<size_t>(out - varints.data()));
        return Encoded{writer.GetBytes(), varints};
    }();
    return encoded;
}

template <class Reader>
int64_t ReadAll(const std::vector<unsigned char>& bytes) {
    Reader reader(bytes.data(), bytes.size());
    int64_t sum = 0;
    int value = 0;
    for (int i = 0; i < kValues; ++i) {
        reader.LoadInt(value);
        sum += value;
    }
    return sum;
}

int64_t ParsePacked(const std::vector<unsigned char>& bytes) {
    google::protobuf::io::CodedInputStream input(bytes.data(), static_cast<int>(bytes.size()));
    int64_t sum = 0;
    for (int i = 0; i < kValues; ++i) {
        google::protobuf::uint32 raw = 0;
        input.ReadVarint32(&raw);
        sum += google::protobuf::internal::WireFormatLite::ZigZagDecode32(raw);
    }
    return sum;
}

template <class Reader>
void BM_LoadInt(benchmark::State& state) {
    const Encoded& values = Values();
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadAll<Reader>(values.bits));
        const auto middle = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ParsePacked(values.varints));
        const auto end = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(middle - start).count();
        anchor += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.SetItemsProcessed(state.iterations() * kValues);
    state.counters["ns_per_int"] = ours * 1e9 / (static_cast<double>(state.iterations()) * kValues);
    state.counters["protobuf_ns_per_int"] = anchor * 1e9 / (static_cast<double>(state.iterations()) * kValues);
    state.counters["x_protobuf"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK_TEMPLATE(BM_LoadInt, FastBitReader)->UseManualTime();
BENCHMARK_TEMPLATE(BM_LoadInt, LiteralBitReader)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
