// Loading a 256 x 256-tile TMX map (three CSV layers, 200 obstacles, 200 way-points): the tile-map node
// alone and the whole map set-up, side by side with the XML parser alone on the same text.
#include "BenchMap.h"
#include "tests/world/RandomMap.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/tilemap/TMXTiledMap.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <string>

namespace {

const std::string& MapText() {
    static const std::string text = [] {
        RandomMapShape shape;
        shape.seed = 11;
        shape.size = 256 * 32;
        shape.obstacles = 200;
        shape.nodes = 200;
        std::string tmx = RandomMap(shape).Tmx();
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
        tmx.insert(tmx.find('\n') + 1, layers);
        return tmx;
    }();
    return text;
}

void BM_LoadXmlParserAlone(benchmark::State& state) {
    const std::string& text = MapText();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadTiledMap(benchmark::State& state) {
    const std::string& text = MapText();
    engine::AutoreleasePool pool;
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine::TMXTiledMap::createWithXML(text));
        pool.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_LoadMapInfo(benchmark::State& state) {
    const std::string& text = MapText();
    for (auto _ : state) {
        BenchMap map(text);
        benchmark::DoNotOptimize(map.map.GetRegions().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

BENCHMARK(BM_LoadXmlParserAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTiledMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMapInfo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
