/*
 * Wraps one parsed tile layer in a node; both lookups by column and row go through indexOf, which
 * bounds-checks the cell.
 */
#include "engine/tilemap/TMXLayer.h"

#include <utility>

namespace engine {

TMXLayer* TMXLayer::create(TMXLayerInfo&& info, const Size& tileSize) {
    TMXLayer* layer = new TMXLayer();
    layer->init();
    layer->info_ = std::move(info);
    // Read from info_, since info has been moved from by now.
    layer->setVisible(layer->info_.visible);
    layer->setContentSize(Size(layer->info_.width * tileSize.width, layer->info_.height * tileSize.height));
    layer->autorelease();
    return layer;
}

bool TMXLayer::indexOf(int column, int row, size_t& index) const {
    if (column < 0 || row < 0 || column >= info_.width || row >= info_.height) return false;
    // Rows are stored one after another: in a layer 10 wide, column 3 of row 2 is index 23.
    index = static_cast<size_t>(row) * static_cast<size_t>(info_.width) + static_cast<size_t>(column);
    return true;
}

uint32_t TMXLayer::getTileGIDAt(int column, int row) const {
    size_t index = 0;
    return indexOf(column, row, index) ? info_.tiles[index] : 0;
}

uint32_t TMXLayer::getTileFlagsAt(int column, int row) const {
    size_t index = 0;
    if (info_.flags.empty() || !indexOf(column, row, index)) return 0;
    return static_cast<uint32_t>(info_.flags[index]) << kTMXFlagShift;
}

}  // namespace engine
