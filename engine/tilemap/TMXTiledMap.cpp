/*
 * Builds the map node from a TMX file or from XML text. Both ways parse into a TMXMapInfo and pass
 * it to createWithInfo, which moves its contents into the node and makes one child per tile layer.
 * The queries then search those children and the stored lists.
 */
#include "engine/tilemap/TMXTiledMap.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/tilemap/TMXLayer.h"

namespace engine {

TMXTiledMap* TMXTiledMap::create(const std::string& tmxFile) {
    std::vector<unsigned char> data;
    if (!FileUtils::getInstance()->getFileData(tmxFile, data) || data.empty()) {
        log("TMX: cannot read %s", tmxFile.c_str());
        return nullptr;
    }
    TMXMapInfo info;
    if (!info.parseInPlace(data, tmxFile, fileLoader())) {
        log("TMX: %s is not a readable tile map", tmxFile.c_str());
        return nullptr;
    }
    return createWithInfo(std::move(info));
}

TMXTiledMap* TMXTiledMap::createWithXML(const std::string& xml) {
    TMXMapInfo info;
    // The empty file name leaves no folder to resolve against, so referred files keep their names
    // as written.
    if (!info.parse(xml.data(), xml.size(), std::string(), fileLoader())) {
        log("TMX: XML text is not a readable tile map");
        return nullptr;
    }
    return createWithInfo(std::move(info));
}

TMXFileLoader TMXTiledMap::fileLoader() {
    // Tilesets and templates come through the file utilities, so packs serve them as they serve maps.
    return [](const std::string& name, std::vector<unsigned char>& out) {
        return FileUtils::getInstance()->getFileData(name, out);
    };
}

TMXTiledMap* TMXTiledMap::createWithInfo(TMXMapInfo&& info) {
    TMXTiledMap* map = new TMXTiledMap();
    map->init();
    map->mapSize_ = Size(static_cast<float>(info.mapWidth), static_cast<float>(info.mapHeight));
    map->tileSize_ = Size(static_cast<float>(info.tileWidth), static_cast<float>(info.tileHeight));
    // A map of 40 by 30 tiles of 32 by 32 units is 1280 by 960.
    map->setContentSize(Size(map->mapSize_.width * map->tileSize_.width, map->mapSize_.height * map->tileSize_.height));
    int z = 0;
    for (TMXLayerInfo& layerInfo : info.layers) {
        // The tile size must be set before this, as each layer is created with it. The layer's
        // data is moved out, so info.layers is spent afterwards.
        TMXLayer* layer = TMXLayer::create(std::move(layerInfo), map->tileSize_);
        map->addChild(layer, z++);
    }
    map->objectGroups_ = std::move(info.objectGroups);
    map->imageLayers_ = std::move(info.imageLayers);
    map->tilesets_ = std::move(info.tilesets);
    map->tileProperties_ = std::move(info.tileProperties);
    map->properties_ = std::move(info.properties);
    map->autorelease();
    return map;
}

TMXLayer* TMXTiledMap::getLayer(const std::string& name) const {
    for (Node* child : getChildren()) {
        // Other nodes may be children too, so the cast picks out the layers. The first one with
        // the name wins.
        auto* layer = dynamic_cast<TMXLayer*>(child);
        if (layer != nullptr && layer->getLayerName() == name) return layer;
    }
    return nullptr;
}

const TMXObjectGroup* TMXTiledMap::getObjectGroup(const std::string& name) const {
    for (const TMXObjectGroup& group : objectGroups_) {
        // The pointer leads into the map's own list and is valid only as long as the map lives.
        if (group.name == name) return &group;
    }
    return nullptr;
}

const TMXProperties* TMXTiledMap::getPropertiesForGID(uint32_t gid) const {
    // The tileset reader enters its keys without flag bits, so a gid must have its flags masked
    // off first, or nothing is found.
    const auto it = tileProperties_.find(gid);
    return it == tileProperties_.end() ? nullptr : &it->second;
}

}  // namespace engine
