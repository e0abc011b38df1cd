// Unpacking an update pack of 2000 files: the zip extraction side by side with Python's zipfile
// extracting the same archive. Python's start-up alone is measured too, so it can be told apart.
#include "src/update/FolderUtil.h"
#include "src/update/ZipExtractor.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/UpdateTools.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

using test_support::TempFolder;

constexpr int kFiles = 2000;

TempFolder* g_temp = nullptr;

std::string zipPath() { return *g_temp / "pack.zip"; }

bool runPython(const char* code, const std::string& arg1, const std::string& arg2) {
    return test_support::runProgram({BRAMBLE_PYTHON, "-c", code, arg1, arg2}).status == 0;
}

void BM_ZipExtractor(benchmark::State& state) {
    std::string out = *g_temp / "ours/";
    for (auto _ : state) {
        if (!ZipExtractor::ExtractAll(zipPath(), out)) state.SkipWithError("extraction failed");
        state.PauseTiming();
        FolderUtil::RemoveContents(out);
        state.ResumeTiming();
    }
}

void BM_PythonZipfile(benchmark::State& state) {
    std::string out = *g_temp / "python/";
    for (auto _ : state) {
        if (!runPython("import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])", zipPath(), out)) {
            state.SkipWithError("python failed");
        }
        state.PauseTiming();
        FolderUtil::RemoveContents(out);
        state.ResumeTiming();
    }
}

void BM_PythonStartOnly(benchmark::State& state) {
    for (auto _ : state) runPython("import sys, zipfile", "", "");
}

BENCHMARK(BM_ZipExtractor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonZipfile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonStartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    TempFolder temp;
    std::mt19937 random(11);
    for (int i = 0; i < kFiles; ++i) {
        // Game data sized between 1 and 16 KiB, half text-like (compressible), half noise.
        std::string bytes(1024 + random() % (15 * 1024), '\0');
        for (char& byte : bytes) byte = static_cast<char>(i % 2 ? random() : 'a' + random() % 4);
        temp.write("src/dir" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".dat", bytes);
    }
    if (!runUpdatePack({"zip", temp / "src", temp / "pack.zip"})) return 1;
    g_temp = &temp;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
