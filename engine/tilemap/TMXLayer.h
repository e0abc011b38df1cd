#pragma once

#include "engine/nodes/Node.h"
#include "engine/tilemap/TMXMapInfo.h"

#include <cstdint>
#include <string>

namespace engine {

// One tile layer of a tile map as a node: its name, size in tiles and global tile ids.
class TMXLayer : public Node {
public:
    // Takes the layer's data; the tile size gives the node's content size.
    static TMXLayer* create(TMXLayerInfo&& info, const Size& tileSize);

    const std::string& getLayerName() const { return info_.name; }
    Size getLayerSize() const { return Size(static_cast<float>(info_.width), static_cast<float>(info_.height)); }
    // The global id at (column, row), row 0 at the top; 0 for an empty tile or outside the layer.
    uint32_t getTileGIDAt(int column, int row) const;
    const TMXProperties& getProperties() const { return info_.properties; }

private:
    TMXLayerInfo info_;
};

}  // namespace engine
