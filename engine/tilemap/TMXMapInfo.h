#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/tilemap/TMXObjectGroup.h"

namespace pugi {
class xml_document;
struct xml_parse_result;
}  // namespace pugi

namespace engine {

// A tile layer as read: its size in tiles and one global tile id per tile, row 0 at the top of the
// map (the file's order), flag bits removed; 0 is an empty tile. `flags` holds each tile's flag bits
// (shifted down by kTMXFlagShift) when some tile has any, and is empty otherwise. Inside group
// layers, visibility and opacity are combined with every enclosing group's and the offsets added up.
struct TMXLayerInfo {
    std::string name;
    int width = 0;
    int height = 0;
    bool visible = true;
    float opacity = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    std::vector<uint32_t> tiles;
    std::vector<uint8_t> flags;
    TMXProperties properties;
};

// An image layer: one picture placed on the map.
struct TMXImageLayerInfo {
    std::string name;
    std::string imageSource;  // relative to the map's folder
    bool visible = true;
    float opacity = 1.0f;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    TMXProperties properties;
};

struct TMXAnimationFrame {
    uint32_t gid = 0;  // the frame's tile as a global id
    int duration = 0;  // milliseconds
};

// A tile of a tileset that has a picture of its own (image collections) or an animation.
struct TMXTileInfo {
    uint32_t gid = 0;
    std::string imageSource;  // relative to the map's folder; empty when the tile is cut from the sheet
    int imageWidth = 0;
    int imageHeight = 0;
    std::vector<TMXAnimationFrame> animation;
};

// A tileset, embedded or read from its own file (`source`, relative to the map's folder, empty when
// embedded). Image paths are given relative to the map's folder.
struct TMXTilesetInfo {
    std::string name;
    std::string source;
    uint32_t firstGid = 1;
    int tileWidth = 0;
    int tileHeight = 0;
    int spacing = 0;
    int margin = 0;
    int tileCount = 0;
    int columns = 0;
    std::string imageSource;
    int imageWidth = 0;
    int imageHeight = 0;
    bool loaded = false;  // false when the tileset's own file could not be read
    std::vector<TMXTileInfo> tiles;
};

// Reads the bytes of a file the map refers to (a tileset or a template), named relative to the map's
// folder the way the map's own name was given; false when it has none.
using TMXFileLoader = std::function<bool(const std::string& name, std::vector<unsigned char>& out)>;

// Everything a TMX file says that the world needs: map and tile size, tile layers, tilesets with their
// per-tile properties (keyed by global id), object groups and image layers. The layers of group
// layers are read as if at top level, in file order. Parsing checks every size against the bytes
// really present; a damaged file fails as a whole and leaves a log line. What is read but not
// supported (an infinite map, an unknown compression) fails with a log line saying so; what is
// skipped (a missing tileset file, an orientation other than orthogonal, editor-only data) leaves one
// log line per feature and file, naming both.
class TMXMapInfo {
public:
    // `fileName` names the map in log lines and is the base for the files it refers to, which come
    // from `loader` (without one, they are missing).
    bool parse(const char* xml, size_t size, const std::string& fileName = std::string(),
               const TMXFileLoader& loader = TMXFileLoader());
    // The same, parsing the file's bytes where they are (they are left changed), which saves a copy.
    bool parseInPlace(std::vector<unsigned char>& bytes, const std::string& fileName = std::string(),
                      const TMXFileLoader& loader = TMXFileLoader());

    int mapWidth = 0;  // in tiles
    int mapHeight = 0;
    int tileWidth = 0;  // in map units
    int tileHeight = 0;
    std::string orientation;
    TMXProperties properties;
    std::vector<TMXTilesetInfo> tilesets;
    std::vector<TMXLayerInfo> layers;
    std::vector<TMXObjectGroup> objectGroups;
    std::vector<TMXImageLayerInfo> imageLayers;
    // Only tiles that have properties have an entry.
    std::map<uint32_t, TMXProperties> tileProperties;

private:
    bool read(const pugi::xml_document& doc, const pugi::xml_parse_result& result, const std::string& fileName,
              const TMXFileLoader& loader);
};

}  // namespace engine
