#pragma once

#include "engine/nodes/Node.h"

namespace engine {

// The root of what the director draws: a full-window node like a layer.
class Scene : public Node {
public:
    ENGINE_CREATE_FUNC(Scene)

    bool init() override;
};

}  // namespace engine
