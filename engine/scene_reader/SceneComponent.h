#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene_reader/SceneNodeInfo.h"

namespace engine {

class Node;

// A component of a scene node: what the file said of it and, for the kinds the reader builds, the
// node it made (retained; also a child of the owning node, so it is drawn with it).
class SceneComponent : public Ref {
public:
    static SceneComponent* create(const SceneComponentInfo& info, Node* node);
    ~SceneComponent() override;

    const std::string& getType() const { return info_.type; }
    const SceneComponentInfo& getInfo() const { return info_; }
    Node* getNode() const { return node_; }

private:
    SceneComponent() = default;

    SceneComponentInfo info_;
    Node* node_ = nullptr;
};

}  // namespace engine
