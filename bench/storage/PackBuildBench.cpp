// Building a pack of 10 000 small files against the sum of LzmaEncode calls with the same
// settings on the same bytes: what the builder adds beyond compressing is the difference.
#include <benchmark/benchmark.h>
#include <lzma/LzmaEnc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "src/storage/packbuild/CCPackFileManager.h"
#include "src/storage/packbuild/CCPackTool.h"
#include "tests/storage/StorageTestUtil.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr int kFileCount = 10000;

struct SourceTree {
    test_support::TempFolder folder{"storage-build-bench"};
    std::string dir = folder.path();
    std::vector<Bytes> contents;

    SourceTree() {
        uint32_t x = 99;
        for (int i = 0; i < kFileCount; ++i) {
            const std::string subfolder = dir + "/assets/f" + std::to_string(i / 500);
            x = x * 1103515245u + 12345u;
            std::string text;
            const size_t size = 200 + (x >> 16) % 1800;
            while (text.size() < size)
                text += "row " + std::to_string(i) + "," + std::to_string((x >> 8) % 97) + ",name,value\n";
            text.resize(size);
            contents.emplace_back(text.begin(), text.end());
            test_support::writeFile(subfolder + "/file" + std::to_string(i) + ".csv", text);
        }
    }
};

SourceTree& Sources() {
    static SourceTree tree;
    return tree;
}

// The encoder's tables handed back to the next call, as the file layer's compressor does, so
// both sides pay the same set-up per file.
struct ReusingAlloc {
    static std::vector<std::pair<size_t, void*>>& Free() {
        static std::vector<std::pair<size_t, void*>> blocks;
        return blocks;
    }
    static void* Alloc(void*, size_t size) {
        for (auto it = Free().begin(); it != Free().end(); ++it) {
            if (it->first == size) {
                void* p = it->second;
                Free().erase(it);
                return p;
            }
        }
        size_t* block = static_cast<size_t*>(std::malloc(size + sizeof(size_t)));
        *block = size;
        return block + 1;
    }
    static void Release(void*, void* p) {
        if (p) Free().emplace_back(static_cast<size_t*>(p)[-1], p);
    }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool BuildPack(SourceTree& tree, const std::string& archive) {
    CCPackFileManager* manager = new CCPackFileManager();
    manager->SetElemFileRootPath(tree.dir.c_str());
    const int slot = manager->CreatePack(archive.c_str(), 0, 0);
    const bool built = manager->AddFolderToPak(slot, "assets", AddFileToPakFilter);
    const bool closed = manager->ClosePack(slot);
    manager->Release();
    return built && closed;
}

void EncodeEach(SourceTree& tree) {
    ISzAlloc alloc = {ReusingAlloc::Alloc, ReusingAlloc::Release};
    Bytes out(8192);
    for (const Bytes& data : tree.contents) {
        CLzmaEncProps props = storage_test::PackEncoderProps();
        SizeT outLen = data.size();
        unsigned char propsOut[5];
        SizeT propsSize = 5;
        LzmaEncode(out.data(), &outLen, data.data(), data.size(), &props, propsOut, &propsSize, 0, nullptr, &alloc,
                   &alloc);
        benchmark::DoNotOptimize(out.data());
    }
}

// The pack built from the folder, then the LzmaEncode calls on the same files, in the same
// iteration. Counter x_LzmaEncode: the build's time over the encoding alone.
void BM_BuildPack(benchmark::State& state) {
    SourceTree& tree = Sources();
    const std::string archive = tree.dir + "/out.pak";
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool built = BuildPack(tree, archive);
        const auto middle = std::chrono::steady_clock::now();
        EncodeEach(tree);
        const auto end = std::chrono::steady_clock::now();
        if (!built) {
            state.SkipWithError("cannot build the archive");
            break;
        }
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["files"] = kFileCount;
    state.counters["x_LzmaEncode"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK(BM_BuildPack)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
