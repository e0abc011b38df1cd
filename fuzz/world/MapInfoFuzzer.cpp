// Loads arbitrary bytes as a map file (kind 3) and runs the map's queries and a few path searches on
// it: regions, zones and the way-point graph must stay within what the file really holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "src/app/Runtime.h"
#include "src/world/CPath.h"
#include "src/world/CurrentMap.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static Runtime runtime;  // the current map's home, for the whole run
    static const std::string path = "/tmp/world-map-fuzz-" + std::to_string(getpid()) + ".tmx";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    engine::AutoreleasePool pool;
    MapTemplInfo templ;
    templ.m_iId = 1;
    templ.m_iMapKind = MAP_KIND_TILE_MAP;
    templ.m_strMapFile = path;
    MapInfo map;
    CurrentMap::Set(&map);
    map.Initial(&templ);
    const float probes[][2] = {{0, 0}, {17, 33}, {100, 5}, {-3, 1e6f}, {6200, 40}, {1e30f, -1e30f}};
    CPath path1;
    for (const auto& a : probes) {
        map.GetShadow(a[0], a[1]);
        map.IsReachArea(a[0], a[1], 0);
        map.IsShowFlash(a[0], a[1]);
        CPath::IsPointInUnreachRegion(fVector2(a[0], a[1]));
        for (const auto& b : probes) path1.CreateMovePath(fVector2(a[0], a[1]), fVector2(b[0], b[1]));
    }
    map.LeaveScene();
    CurrentMap::Set(nullptr);
    return 0;
}
