#include "engine/nodes/Layer.h"

#include "engine/nodes/NodeEnvironment.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(NodeEnvironment::get().getWinSize());
    return true;
}

}  // namespace engine
