#include "engine/nodes/Scene.h"

#include "engine/nodes/NodeEnvironment.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(NodeEnvironment::get().getWinSize());
    return true;
}

}  // namespace engine
