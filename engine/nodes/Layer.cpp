#include "engine/nodes/Layer.h"

namespace engine {

bool Layer::init() {
    if (!Node::init()) return false;
    setUpFullWindow();
    return true;
}

}  // namespace engine
