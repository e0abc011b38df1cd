// Feeds arbitrary bytes to the TMX reader: it must fail cleanly or yield sizes that match its data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    engine::TMXMapInfo map;
    if (map.parse(reinterpret_cast<const char*>(data), size)) {
        for (const engine::TMXLayerInfo& layer : map.layers) {
            const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
            if (layer.tiles.size() != count || (!layer.flags.empty() && layer.flags.size() != count)) abort();
        }
    }
    return 0;
}
