// Reads arbitrary bytes as the map table "res/mapinfo.csv": every row kept must name a map file, and
// its picture name must be its picture folder after the last "/".
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/Log.h"
#include "src/world/MapTemplInfo.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    std::map<int, MapTemplInfo> table;
    MapTemplInfo::LoadTableFromText(std::string(reinterpret_cast<const char*>(data), size), table);
    for (const auto& entry : table) {
        const MapTemplInfo& row = entry.second;
        if (row.m_iId != entry.first || row.m_strMapFile.empty()) __builtin_trap();
        const std::string& folder = row.m_strPicFolder;
        const std::string& name = row.m_strPicName;
        if (name.find('/') != std::string::npos || name.size() > folder.size() ||
            folder.compare(folder.size() - name.size(), name.size(), name) != 0)
            __builtin_trap();
    }
    return 0;
}
