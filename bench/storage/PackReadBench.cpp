// Element reads through the file layer (vfopen, GetBuffer, vfclose) against the LZMA SDK's
// LzmaDecode and liblzma's raw decoder on the same stored bytes, in two layouts: elements stored
// back to back and read in order (one read window serves several of them) and elements stored
// apart (every read goes to the file); and a cached 4 KB Read against memcpy under one lock.
#include <benchmark/benchmark.h>
#include <lzma.h>
#include <lzma/LzmaDec.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "bench/storage/BenchPackWriter.h"
#include "src/app/Runtime.h"
#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/files/VFile.h"
#include "src/storage/pack/CDCompress.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr int kElemsPerSet = 12;  // more than the ten cache slots, so every read decodes

Bytes TextLike(size_t size) {
    static const char* words[] = {"the", "knight", "walks", "to", "castle", "gate", "and", "opens", "chest", "gold"};
    Bytes out;
    uint32_t x = 12345;
    while (out.size() < size) {
        x = x * 1103515245u + 12345u;
        const char* w = words[(x >> 16) % 10];
        out.insert(out.end(), w, w + std::strlen(w));
        out.push_back((x >> 8) % 13 == 0 ? '\n' : ' ');
    }
    out.resize(size);
    return out;
}

// Records of small numbers drifting slowly, like tile, animation or image data.
Bytes BinaryLike(size_t size) {
    Bytes out(size);
    uint32_t x = 777;
    int level = 128;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        level += static_cast<int>((x >> 28) % 5) - 2;
        level = level < 0 ? 0 : level > 255 ? 255 : level;
        out[i] =
            (i % 16 < 4) ? static_cast<unsigned char>(i / 16) : static_cast<unsigned char>(level ^ ((x >> 20) & 3));
    }
    return out;
}

struct ElemSet {
    std::vector<std::string> names;  // as the game asks for them
    Bytes stored;
    size_t size = 0;
};

constexpr int64_t kSizes[] = {1 << 10, 16 << 10, 256 << 10, 4 << 20};
// Layout 1 leaves this many bytes between elements, so that no read of one element brings in
// the bytes of the next: reads without locality. Only for the small sizes, where it matters.
constexpr size_t kApartGap = 64 << 10;
constexpr int64_t kMaxApartSize = 16 << 10;

struct SetKey {
    int kind;
    int64_t size;
    int layout;  // 0: elements back to back, 1: kApartGap bytes apart
    bool operator<(const SetKey& o) const { return std::tie(kind, size, layout) < std::tie(o.kind, o.size, o.layout); }
};

// One archive per kind, size and layout, all in one pack list below a temporary folder, read
// through the file layer of a runtime of their own.
struct Packs {
    Runtime runtime;
    test_support::TempFolder folder{"storage-bench"};
    std::string dir = folder.path();
    std::map<SetKey, ElemSet> sets;

    Packs() {
        std::string list;
        for (int kind = 0; kind < 2; ++kind) {
            for (int64_t size : kSizes) {
                const Bytes data =
                    kind == 0 ? TextLike(static_cast<size_t>(size)) : BinaryLike(static_cast<size_t>(size));
                Bytes stored(data.size() + data.size() / 2 + 1024);
                unsigned int len = static_cast<unsigned int>(stored.size());
                CD_Compress(const_cast<unsigned char*>(data.data()), static_cast<unsigned int>(data.size()),
                            stored.data(), &len, 5);
                stored.resize(len);
                for (int layout = 0; layout < (size <= kMaxApartSize ? 2 : 1); ++layout) {
                    ElemSet& set = sets[{kind, size, layout}];
                    set.stored = stored;
                    set.size = data.size();
                    const std::string tag =
                        "k" + std::to_string(kind) + "s" + std::to_string(size) + "l" + std::to_string(layout);
                    std::vector<std::string> packed;
                    for (int i = 0; i < kElemsPerSet; ++i) {
                        set.names.push_back(tag + "/e" + std::to_string(i));
                        packed.push_back("assets/" + set.names.back());
                    }
                    WriteSharedStreamPack(dir + "/" + tag + ".pak", packed, set.stored,
                                          static_cast<uint32_t>(data.size()), XPackFormat::kMethodLzma,
                                          layout ? kApartGap : 0);
                    list += dir + "/" + tag + ".pak\n";
                }
            }
        }
        test_support::writeFile(dir + "/list.txt", list);
        loaded = CCf_LoadPackageFiles((dir + "/list.txt").c_str(), "paks") != 0;
        CCf_SetRootPath("assets/");
    }
    bool loaded = false;
    ~Packs() { CCf_ClearPackageFiles(); }
};

Packs& SharedPacks() {
    static Packs packs;
    return packs;
}

const ElemSet& SetFor(const benchmark::State& state, int layout = 0) {
    return SharedPacks().sets.at({static_cast<int>(state.range(0)), state.range(1), layout});
}

void* SzAlloc(void*, size_t size) {
    return std::malloc(size);
}
void SzFree(void*, void* p) {
    std::free(p);
}

// The anchor: the SDK's one-call decoder on the stored bytes, with the fixed properties.
void DecodeStored(const ElemSet& set, Bytes& out) {
    static const unsigned char props[5] = {0x5D, 0, 0, 0, 1};
    static ISzAlloc alloc = {SzAlloc, SzFree};
    SizeT outLen = out.size();
    SizeT inLen = set.stored.size();
    ELzmaStatus status;
    LzmaDecode(out.data(), &outLen, set.stored.data(), &inLen, props, 5, LZMA_FINISH_ANY, &status, &alloc);
    benchmark::DoNotOptimize(out.data());
}

void Label(benchmark::State& state, const ElemSet& set) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(set.size));
    state.SetLabel(state.range(0) == 0 ? "text" : "binary");
}

double Seconds(std::chrono::steady_clock::time_point from, std::chrono::steady_clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Arguments: kind, size, find-file mode, layout. Mode 0 (disk first, the default) first tries the
// name as a loose file, one failed open() per read; mode 1 asks the packs first. The reported
// time is that of vfopen, GetBuffer and vfclose alone; every iteration also decodes the same
// stored bytes with LzmaDecode, so the counter x_LzmaDecode compares the two in alternation,
// untouched by drifts of the machine's speed between separate benchmarks.
void BM_FileLayerRead(benchmark::State& state) {
    const ElemSet& set = SetFor(state, static_cast<int>(state.range(3)));
    if (!SharedPacks().loaded) {
        state.SkipWithError("the packs did not load");
        return;
    }
    CCf_SetFindFileMode(static_cast<int>(state.range(2)));
    Bytes out(set.size);
    DecodeStored(set, out);
    const Bytes plain = out;  // what every read must give
    double fileLayerSeconds = 0;
    double decodeSeconds = 0;
    size_t i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ICCFile* file = vfopen(set.names[i].c_str(), "rb");
        const void* bytes = file ? file->GetBuffer() : nullptr;
        benchmark::DoNotOptimize(bytes);
        const auto read = std::chrono::steady_clock::now();
        // Not timed: the element read must be the element's bytes, whole.
        const bool right = bytes && file->GetSize() == set.size && std::memcmp(bytes, plain.data(), set.size) == 0;
        const auto checked = std::chrono::steady_clock::now();
        vfclose(file);
        const auto closed = std::chrono::steady_clock::now();
        DecodeStored(set, out);
        const auto decoded = std::chrono::steady_clock::now();
        if (!right) {
            state.SkipWithError("the element read is missing or wrong");
            break;
        }
        const double ours = Seconds(start, read) + Seconds(checked, closed);
        fileLayerSeconds += ours;
        decodeSeconds += Seconds(closed, decoded);
        state.SetIterationTime(ours);
        i = (i + 1) % set.names.size();
    }
    CCf_SetFindFileMode(0);
    state.counters["x_LzmaDecode"] = decodeSeconds > 0 ? fileLayerSeconds / decodeSeconds : 0;
    Label(state, set);
    state.SetLabel(std::string(state.range(0) == 0 ? "text" : "binary") +
                   (state.range(2) ? " packs first" : " disk first") + (state.range(3) ? ", apart" : ""));
}

void BM_LzmaDecode(benchmark::State& state) {
    const ElemSet& set = SetFor(state);
    Bytes out(set.size);
    for (auto _ : state) DecodeStored(set, out);
    Label(state, set);
}

void BM_LiblzmaRawDecode(benchmark::State& state) {
    const ElemSet& set = SetFor(state);
    Bytes out(set.size);
    for (auto _ : state) {
        lzma_options_lzma options;
        lzma_lzma_preset(&options, 5);
        options.dict_size = 1 << 24;
        options.lc = 3;
        options.lp = 0;
        options.pb = 2;
        const lzma_filter filters[] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream stream = LZMA_STREAM_INIT;
        if (lzma_raw_decoder(&stream, filters) != LZMA_OK) {
            state.SkipWithError("liblzma raw decoder");
            break;
        }
        stream.next_in = set.stored.data();
        stream.avail_in = set.stored.size();
        stream.next_out = out.data();
        stream.avail_out = out.size();
        while (stream.avail_out > 0 && lzma_code(&stream, LZMA_RUN) == LZMA_OK) {}
        lzma_end(&stream);
        benchmark::DoNotOptimize(out.data());
    }
    Label(state, set);
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 2; ++kind) {
        for (int64_t size : kSizes) b->Args({kind, size});
    }
}

void SizesModesAndLayouts(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 2; ++kind) {
        for (int64_t size : kSizes) {
            for (int layout = 0; layout < (size <= kMaxApartSize ? 2 : 1); ++layout) {
                for (int mode = 0; mode < 2; ++mode) b->Args({kind, size, mode, layout});
            }
        }
    }
}

BENCHMARK(BM_FileLayerRead)->Apply(SizesModesAndLayouts)->UseManualTime();
BENCHMARK(BM_LzmaDecode)->Apply(Sizes);
BENCHMARK(BM_LiblzmaRawDecode)->Apply(Sizes);

constexpr size_t kChunk = 4096;

// A 4 KB Read of an element already in the cache, beside memcpy of 4 KB under one uncontended lock,
// the two alternating in each iteration (counter x_memcpy_lock).
void BM_CachedRead4K(benchmark::State& state) {
    const ElemSet& set = SharedPacks().sets.at({0, 16 << 10, 0});
    ICCFile* file = vfopen(set.names[0].c_str(), "rb");
    if (!file) {
        state.SkipWithError("the element did not open");
        return;
    }
    unsigned char out[kChunk];
    unsigned char theirs[kChunk];
    vfread(out, 1, kChunk, file);  // decoded into the cache once
    std::mutex lock;
    const Bytes source(out, out + kChunk);
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        vfseek(file, 0, SEEK_SET);
        benchmark::DoNotOptimize(vfread(out, 1, kChunk, file));
        const auto middle = std::chrono::steady_clock::now();
        {
            std::lock_guard<std::mutex> guard(lock);
            std::memcpy(theirs, source.data(), kChunk);
            benchmark::DoNotOptimize(theirs);
        }
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    vfclose(file);
    if (std::memcmp(out, theirs, kChunk) != 0) state.SkipWithError("the cached read gave other bytes");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kChunk);
    state.counters["x_memcpy_lock"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK(BM_CachedRead4K)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
