#include "BenchMap.h"

#include "src/world/CurrentMap.h"

namespace {
// The benchmarks keep several maps at once; they share one runtime, made with the first and stopped
// with the last.
std::shared_ptr<Runtime> SharedRuntime() {
    static std::weak_ptr<Runtime> shared;
    std::shared_ptr<Runtime> runtime = shared.lock();
    if (!runtime) {
        runtime = std::make_shared<Runtime>();
        shared = runtime;
    }
    return runtime;
}
}  // namespace

BenchMap::BenchMap(const std::string& tmx, const std::map<std::string, std::string>& beside)
    : m_runtime(SharedRuntime()), m_folder("world-bench") {
    for (const auto& file : beside) m_folder.write(file.first, file.second);
    m_templ.m_iId = 1;
    m_templ.m_iMapKind = MAP_KIND_TILE_MAP;
    m_templ.m_strMapFile = m_folder.write("map.tmx", tmx);
    map.Initial(&m_templ);
    CurrentMap::Set(&map);
}

BenchMap::~BenchMap() {
    CurrentMap::Set(nullptr);
}

void BenchMap::Reload() {
    map.Initial(&m_templ);
    m_pool.clear();
}
