/*
 * Sets a scene up as a node spanning the full window.
 */
#include "engine/nodes/Scene.h"

namespace engine {

bool Scene::init() {
    if (!Node::init()) return false;
    setUpFullWindow();
    return true;
}

}  // namespace engine
