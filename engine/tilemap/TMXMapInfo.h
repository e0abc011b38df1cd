#pragma once

#include "engine/tilemap/TMXObjectGroup.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A tile layer as read: its size in tiles and one global tile id per tile, row 0 at the top of the
// map (the file's order), flip flags removed; 0 is an empty tile.
struct TMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    bool visible = true;
    std::vector<uint32_t> tiles;
    TMXProperties properties;
};

struct TMXTilesetInfo {
    std::string name;
    uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    std::string imageSource;
};

// Everything a TMX file says that the world needs: map and tile size, tile layers, tilesets with their
// per-tile properties (keyed by global id) and object groups. Parsing checks every size against the
// bytes really present; a damaged file fails as a whole and leaves a log line.
class TMXMapInfo {
public:
    bool parse(const char* xml, size_t size);

    int mapWidth = 0;  // in tiles
    int mapHeight = 0;
    int tileWidth = 0; // in map units
    int tileHeight = 0;
    std::string orientation;
    TMXProperties properties;
    std::vector<TMXTilesetInfo> tilesets;
    std::vector<TMXLayerInfo> layers;
    std::vector<TMXObjectGroup> objectGroups;
    std::map<uint32_t, TMXProperties> tileProperties;
};

}  // namespace engine
