#include "engine/files/FileUtils.h"

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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
    std::string root = "/tmp/engine-bench-files/";
    ::mkdir(root.c_str(), 0777);
    ::mkdir((root + "res").c_str(), 0777);
    ::mkdir((root + "res/actor").c_str(), 0777);
    auto list = names(512);
    for (const auto& name : list) {
        FILE* f = std::fopen((root + name).c_str(), "wb");
        if (f) std::fclose(f);
    }
    fu->addWorkPath(root.c_str());
    fu->setIsEnableWorkPaths(true);
    for (const auto& name : list) fu->fullPathForFilename(name);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fu->fullPathForFilename(list[i++ & 511]));
    }
    engine::FileUtils::destroyInstance();
    for (const auto& name : list) ::unlink((root + name).c_str());
    ::rmdir((root + "res/actor").c_str());
    ::rmdir((root + "res").c_str());
    ::rmdir(root.c_str());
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
