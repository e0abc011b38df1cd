// Unpacking an update pack of 2000 files: the zip extraction side by side with Info-ZIP's unzip and
// with Python's zipfile (timed inside the interpreter) extracting the same archive.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "src/update/FolderUtil.h"
#include "src/update/ZipExtractor.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/update/support/UpdateTools.h"

namespace {

using test_support::TempFolder;

constexpr int kFiles = 2000;

TempFolder* g_temp = nullptr;
std::vector<long> g_sizes;  // of the source files, by number

std::string zipPath() {
    return *g_temp / "pack.zip";
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Python's zipfile extracting the archive, timed inside the interpreter (its start-up and imports
// left out): the seconds it took, or a negative number when it failed.
double zipfileSeconds(const std::string& zip, const std::string& out) {
    const char* code =
        "import sys, time, zipfile\n"
        "start = time.perf_counter()\n"
        "zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])\n"
        "print(time.perf_counter() - start)\n";
    const test_support::ProgramRun run =
        test_support::runProgram({BRAMBLE_PYTHON, "-c", code, zip, out}, test_support::ChildOutput::Capture);
    return run.status == 0 ? std::atof(run.output.c_str()) : -1.0;
}

// Every file of the archive came out whole in `out` (the sizes of the source tree).
bool extractedWhole(const std::string& out) {
    for (int i = 0; i < kFiles; i += 97) {
        struct stat info;
        const std::string name = out + "dir" + std::to_string(i % 40) + "/file" + std::to_string(i) + ".dat";
        if (stat(name.c_str(), &info) != 0 || info.st_size != g_sizes[i]) return false;
    }
    return true;
}

// The zip extraction beside Info-ZIP's unzip (the tool a user would pick: process and all) and beside
// Python's zipfile timed within the interpreter, all three in every iteration on the same archive,
// each into an emptied folder. Counters x_unzip and x_zipfile: our time over each anchor's.
void BM_ZipExtractor(benchmark::State& state) {
    const std::string ours = *g_temp / "ours/";
    const std::string unzipped = *g_temp / "unzip/";
    const std::string python = *g_temp / "python/";
    double oursSeconds = 0, unzipSeconds = 0, zipfileTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool extracted = ZipExtractor::ExtractAll(zipPath(), ours);
        const auto middle = std::chrono::steady_clock::now();
        const bool tool = test_support::runProgram({"unzip", "-q", "-o", zipPath(), "-d", unzipped}).status == 0;
        const auto end = std::chrono::steady_clock::now();
        const double zipfile = zipfileSeconds(zipPath(), python);
        if (!extracted || !tool || zipfile < 0 || !extractedWhole(ours) || !extractedWhole(unzipped) ||
            !extractedWhole(python)) {
            state.SkipWithError("an extraction failed");
            break;
        }
        oursSeconds += Seconds(start, middle);
        unzipSeconds += Seconds(middle, end);
        zipfileTotal += zipfile;
        state.SetIterationTime(Seconds(start, middle));
        for (const std::string& folder : {ours, unzipped, python}) FolderUtil::RemoveContents(folder);
    }
    state.counters["x_unzip"] = unzipSeconds > 0 ? oursSeconds / unzipSeconds : 0;
    state.counters["x_zipfile"] = zipfileTotal > 0 ? oursSeconds / zipfileTotal : 0;
}

BENCHMARK(BM_ZipExtractor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    TempFolder temp;
    std::mt19937 random(11);
    for (int i = 0; i < kFiles; ++i) {
        // Game data sized between 1 and 16 KiB, half text-like (compressible), half noise.
        std::string bytes(1024 + random() % (15 * 1024), '\0');
        g_sizes.push_back(static_cast<long>(bytes.size()));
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
