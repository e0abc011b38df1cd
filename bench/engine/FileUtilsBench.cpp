#include <benchmark/benchmark.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<std::string> names(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back("res/actor/" + std::to_string(i) + ".bsprite");
    return out;
}

// A name resolved before: answered from the cache (the steady state of a running game).
void BM_FullPathCached(benchmark::State& state) {
    engine::FileUtils::destroyInstance();
    engine::FileUtils* fu = engine::FileUtils::getInstance();
    // Every name resolves through a work path folder that holds it (the real files under /tmp).
    test_support::TempFolder folder{"engine-bench-files"};
    const std::string root = folder.path() + "/";
    auto list = names(512);
    for (const auto& name : list) test_support::writeFile(root + name, "");
    fu->addWorkPath(root.c_str());
    fu->setIsEnableWorkPaths(true);
    for (const auto& name : list) fu->fullPathForFilename(name);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fu->fullPathForFilename(list[i++ & 511]));
    }
    engine::FileUtils::destroyInstance();
}
BENCHMARK(BM_FullPathCached);

// The anchor: a locked std::map lookup returning a copy of the string.
void BM_LockedMapLookup(benchmark::State& state) {
    auto list = names(512);
    std::map<std::string, std::string> cache;
    for (const auto& name : list) cache[name] = "/tmp/engine-bench-files/" + name;
    std::mutex mutex;
    size_t i = 0;
    for (auto _ : state) {
        std::string result;
        {
            std::lock_guard<std::mutex> lock(mutex);
            result = cache.find(list[i++ & 511])->second;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_LockedMapLookup);

}  // namespace

BENCHMARK_MAIN();
