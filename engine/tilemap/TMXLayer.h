#pragma once

#include <cstdint>
#include <string>

#include "engine/nodes/Node.h"
#include "engine/tilemap/TMXLayerData.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace engine {

// One tile layer of a tile map as a node: its name, size in tiles, global tile ids and their flags.
class TMXLayer : public Node {
public:
    // Takes the layer's data; the tile size gives the node's content size.
    static TMXLayer* create(TMXLayerInfo&& info, const Size& tileSize);

    const std::string& getLayerName() const { return info_.name; }
    Size getLayerSize() const { return Size(static_cast<float>(info_.width), static_cast<float>(info_.height)); }
    // The global id at (column, row), row 0 at the top; 0 for an empty tile or outside the layer.
    uint32_t getTileGIDAt(int column, int row) const;
    // The flag bits of the tile at (column, row), in place (kTMXFlagBits); 0 outside the layer.
    uint32_t getTileFlagsAt(int column, int row) const;
    float getLayerOpacity() const { return info_.opacity; }
    // The offset from the map's origin in the file's frame (y down), groups' offsets included.
    Vec2 getLayerOffset() const { return Vec2(info_.offsetX, info_.offsetY); }
    const TMXProperties& getProperties() const { return info_.properties; }

private:
    bool indexOf(int column, int row, size_t& index) const;

    TMXLayerInfo info_;
};

}  // namespace engine
