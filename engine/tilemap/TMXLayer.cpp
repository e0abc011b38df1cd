#include "engine/tilemap/TMXLayer.h"

#include <utility>

namespace engine {

TMXLayer* TMXLayer::create(TMXLayerInfo&& info, const Size& tileSize) {
    TMXLayer* layer = new TMXLayer();
    layer->init();
    layer->info_ = std::move(info);
    layer->setVisible(layer->info_.visible);
    layer->setContentSize(Size(layer->info_.width * tileSize.width, layer->info_.height * tileSize.height));
    layer->autorelease();
    return layer;
}

uint32_t TMXLayer::getTileGIDAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= info_.width || row >= info_.height) return 0;
    return info_.tiles[static_cast<size_t>(row) * static_cast<size_t>(info_.width) + static_cast<size_t>(column)];
}

}  // namespace engine
