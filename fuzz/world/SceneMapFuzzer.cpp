// Loads arbitrary bytes as a kind-1 map: a scene file whose root's child carries the tile map, read
// through the scene reader into the map's tile map, zones and regions, then runs the map's queries
// and a few path searches. Input: the scene file, a "\n--\n" line, then the TMX file; "@TMX@" in the
// scene file stands for the TMX file's path.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "src/app/Runtime.h"
#include "src/world/CPath.h"
#include "src/world/CurrentMap.h"
#include "src/world/MapInfo.h"
#include "src/world/MapTemplInfo.h"
#include "tests/support/FileBytes.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static Runtime runtime;  // the scene reader's and the current map's home, for the whole run
    static const std::string base = "/tmp/world-scene-map-fuzz-" + std::to_string(getpid());
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find("\n--\n");
    std::string scene = input.substr(0, cut);
    const std::string tmx = cut == std::string::npos ? std::string() : input.substr(cut + 4);
    for (size_t at = scene.find("@TMX@"); at != std::string::npos; at = scene.find("@TMX@", at + 1)) {
        scene.replace(at, 5, base + ".tmx");
    }
    if (!test_support::writeFile(base + ".json", scene) || !test_support::writeFile(base + ".tmx", tmx)) return 0;

    engine::AutoreleasePool pool;
    MapTemplInfo templ;
    templ.m_iId = 1;
    templ.m_iMapKind = MAP_KIND_SCENE_FILE;
    templ.m_strMapFile = base + ".json";
    MapInfo map;
    CurrentMap::Set(&map);
    map.PreLoadMap(&templ, false);
    map.Initial(&templ);
    if (map.GetZoneColumns() * map.GetZoneRows() > static_cast<int>(MapInfo::kMaxZoneCells)) __builtin_trap();
    const float probes[][2] = {{0, 0}, {17, 33}, {100, 5}, {-3, 1e6f}, {6200, 40}};
    CPath path;
    for (const auto& a : probes) {
        map.GetShadow(a[0], a[1]);
        map.IsReachArea(a[0], a[1], 0);
        CPath::IsPointInUnreachRegion(fVector2(a[0], a[1]));
        for (const auto& b : probes) path.CreateMovePath(fVector2(a[0], a[1]), fVector2(b[0], b[1]));
    }
    map.LeaveScene();
    CurrentMap::Set(nullptr);
    return 0;
}
