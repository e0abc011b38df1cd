#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace engine {

class TMXLayer;

// A TMX tile map as a node: its tile layers are its children (in file order) and are looked up among
// the children, so a layer removed from the map is no longer found; its object groups and tile
// properties, image layers and tilesets are kept for queries. Tilesets and templates the file refers
// to are loaded through the file utilities, relative to the map. Object coordinates follow
// TMXObject's frame convention.
class TMXTiledMap : public Node {
public:
    // Loads the file through the file utilities; null (with a log line) when it is missing or damaged.
    static TMXTiledMap* create(const std::string& tmxFile);
    // The same from the text of a TMX file; the files it refers to are named as from the search paths.
    static TMXTiledMap* createWithXML(const std::string& xml);

    TMXLayer* getLayer(const std::string& name) const;
    const TMXObjectGroup* getObjectGroup(const std::string& name) const;
    const std::vector<TMXObjectGroup>& getObjectGroups() const { return objectGroups_; }
    const std::vector<TMXImageLayerInfo>& getImageLayers() const { return imageLayers_; }
    const std::vector<TMXTilesetInfo>& getTilesets() const { return tilesets_; }
    // Size in tiles, and the size of one tile in map units.
    const Size& getMapSize() const { return mapSize_; }
    const Size& getTileSize() const { return tileSize_; }
    // The properties of a tile by global id; null when the tile has none.
    const TMXProperties* getPropertiesForGID(uint32_t gid) const;
    const TMXProperties& getProperties() const { return properties_; }

private:
    static TMXFileLoader fileLoader();
    static TMXTiledMap* createWithInfo(TMXMapInfo&& info);

    Size mapSize_;
    Size tileSize_;
    std::vector<TMXObjectGroup> objectGroups_;
    std::vector<TMXImageLayerInfo> imageLayers_;
    std::vector<TMXTilesetInfo> tilesets_;
    std::map<uint32_t, TMXProperties> tileProperties_;
    TMXProperties properties_;
};

}  // namespace engine
