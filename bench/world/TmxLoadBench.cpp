// Loading a 256 x 256-tile TMX map, side by side with the XML parser alone on the same files:
// - the map of old (three CSV layers, 200 obstacles, 200 way-points, all at top level);
// - the map as the editor saves it: the same layers and 500 objects in group layers, with its tileset
//   in a file of its own.
// Each is measured as the tile-map node alone and as the whole map set-up (MapInfo::Initial), in the
// same loop as the XML parser on the same bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "BenchMap.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "tests/world/RandomMap.h"

namespace {

std::string Layers() {
    std::string layers;
    unsigned state = 12345;
    for (const char* name : {"ground", "shadow", "limit"}) {
        layers += std::string("<layer name=\"") + name + "\" width=\"256\" height=\"256\"><data encoding=\"csv\">\n";
        for (int i = 0; i < 256 * 256; ++i) {
            state = state * 1103515245u + 12345u;
            layers += std::to_string((state >> 16) % 4);
            layers += (i + 1) % 256 == 0 ? ",\n" : ",";
        }
        layers.resize(layers.size() - 2);
        layers += "\n</data></layer>\n";
    }
    return layers;
}

// A random 256 x 256-tile map with `head` put in front of its object groups.
std::string RandomTmx(uint32_t seed, int obstacles, int nodes, int extraLinks, const std::string& head) {
    RandomMapShape shape;
    shape.seed = seed;
    shape.size = 256 * 32;
    shape.obstacles = obstacles;
    shape.nodes = nodes;
    shape.extraLinks = extraLinks;
    std::string tmx = RandomMap(shape).Tmx();
    tmx.insert(tmx.find('\n') + 1, head);
    return tmx;
}

const std::string& MapText() {
    static const std::string text = RandomTmx(11, 200, 200, 20, Layers());
    return text;
}

const char* kTileset = R"(<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.10" name="markers" tilewidth="32" tileheight="32" tilecount="4" columns="2">
 <image source="markers.png" width="64" height="64"/>
 <tile id="1"><properties><property name="id" type="int" value="7"/></properties></tile>
 <tile id="2"><properties><property name="id" type="int" value="8"/></properties></tile>
</tileset>
)";

// 250 obstacles and a 250-link way-point tree, in groups, with an external tileset.
const std::string& EditorMapText() {
    static const std::string text = [] {
        std::string tmx = RandomTmx(12, 250, 251, 0,
                                    "<tileset firstgid=\"1\" source=\"markers.tsx\"/>\n<group name=\"ground\">\n" +
                                        Layers() + "</group>\n<group name=\"world\">\n<group name=\"data\">\n");
        tmx.insert(tmx.rfind("</map>"), "</group>\n</group>\n");
        return tmx;
    }();
    return text;
}

// The files of a map written once, for the benchmarks that load from files.
struct MapFiles {
    std::unique_ptr<BenchMap> bench;
    std::string tileset;
};

MapFiles& EditorFiles() {
    static MapFiles files = [] {
        MapFiles made;
        made.bench =
            std::make_unique<BenchMap>(EditorMapText(), std::map<std::string, std::string>{{"markers.tsx", kTileset}});
        made.tileset = made.bench->Path().substr(0, made.bench->Path().rfind('/') + 1) + "markers.tsx";
        return made;
    }();
    return files;
}

BenchMap& OldFiles() {
    static BenchMap bench(MapText());
    return bench;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Runs ours and the anchor one after the other in every iteration; the reported time is ours, the
// counter x_xml_parse our time over the anchor's in the same run.
template <class Ours, class Anchor>
void Alternate(benchmark::State& state, size_t bytes, Ours ours, Anchor anchor) {
    double oursSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!ours()) {
            state.SkipWithError("the map did not load");
            break;
        }
        const auto middle = std::chrono::steady_clock::now();
        if (!anchor()) {
            state.SkipWithError("the XML did not parse");
            break;
        }
        const auto end = std::chrono::steady_clock::now();
        oursSeconds += Seconds(start, middle);
        anchorSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["x_xml_parse"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
}

// The anchor of the map of old: the XML parser alone on the map's file.
bool ParseOldFile() {
    pugi::xml_document doc;
    return static_cast<bool>(doc.load_file(OldFiles().Path().c_str()));
}

// The anchor of the editor's map: the XML parser alone on the map's file and its tileset's file.
bool ParseEditorFiles() {
    MapFiles& files = EditorFiles();
    pugi::xml_document map;
    pugi::xml_document tileset;
    return map.load_file(files.bench->Path().c_str()) && tileset.load_file(files.tileset.c_str());
}

// The tile-map node from the text in memory, beside the parser on the same text.
void BM_LoadTiledMap(benchmark::State& state) {
    const std::string& text = MapText();
    engine::AutoreleasePool pool;
    Alternate(
        state, text.size(),
        [&] {
            const bool made = engine::TMXTiledMap::createWithXML(text) != nullptr;
            pool.clear();
            return made;
        },
        [&] {
            pugi::xml_document doc;
            return static_cast<bool>(doc.load_buffer(text.data(), text.size()));
        });
}

// The whole map set-up (MapInfo::Initial) from the map's file.
void BM_LoadMapInfo(benchmark::State& state) {
    BenchMap& bench = OldFiles();
    Alternate(
        state, MapText().size(),
        [&] {
            bench.Reload();
            return bench.map.GetRegions().size() == 200;
        },
        ParseOldFile);
}

void BM_EditorTiledMap(benchmark::State& state) {
    MapFiles& files = EditorFiles();
    engine::AutoreleasePool pool;
    Alternate(
        state, EditorMapText().size(),
        [&] {
            const bool made = engine::TMXTiledMap::create(files.bench->Path()) != nullptr;
            pool.clear();
            return made;
        },
        ParseEditorFiles);
}

void BM_EditorMapInfo(benchmark::State& state) {
    MapFiles& files = EditorFiles();
    Alternate(
        state, EditorMapText().size(),
        [&] {
            files.bench->Reload();
            return files.bench->map.GetRegions().size() == 250;
        },
        ParseEditorFiles);
}

BENCHMARK(BM_LoadTiledMap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapInfo)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorTiledMap)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditorMapInfo)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
