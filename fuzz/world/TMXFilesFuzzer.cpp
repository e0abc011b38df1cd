// Feeds arbitrary bytes to the TMX reader as a map together with the tileset and template files it
// refers to: the input is split at the first two "\n--\n" lines into the map, the bytes served for
// every ".tsx" name and the bytes served for every ".tx" name. The read must fail cleanly or yield
// layers whose sizes match their data.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/base/Log.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace {

void quiet(void*, const char*) {}

bool endsWith(const std::string& text, const char* tail) {
    const std::string t(tail);
    return text.size() >= t.size() && text.compare(text.size() - t.size(), t.size(), t) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string separator = "\n--\n";
    std::string parts[3];
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t end = i < 2 ? input.find(separator, start) : std::string::npos;
        parts[i] = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        start = end + separator.size();
    }
    const engine::TMXFileLoader loader = [&parts](const std::string& name, std::vector<unsigned char>& out) {
        const std::string* part = endsWith(name, ".tsx") ? &parts[1] : endsWith(name, ".tx") ? &parts[2] : nullptr;
        if (part == nullptr) return false;
        out.assign(part->begin(), part->end());
        return true;
    };
    engine::TMXMapInfo map;
    if (map.parse(parts[0].data(), parts[0].size(), "maps/fuzz.tmx", loader)) {
        for (const engine::TMXLayerInfo& layer : map.layers) {
            const size_t count = static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height);
            if (layer.tiles.size() != count || (!layer.flags.empty() && layer.flags.size() != count)) abort();
        }
    }
    return 0;
}
