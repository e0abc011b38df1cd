#pragma once

#include <string>
#include <vector>

#include "engine/nodes/Node.h"

namespace engine {

class SceneComponent;

// A node made from a scene file, carrying the file's components in file order.
class SceneNode : public Node {
public:
    ENGINE_CREATE_FUNC(SceneNode)
    ~SceneNode() override;

    // Keeps the component (retained).
    void addComponent(SceneComponent* component);
    // The first component of that type, or null.
    SceneComponent* getComponent(const std::string& type) const;
    const std::vector<SceneComponent*>& getComponents() const { return components_; }

private:
    std::vector<SceneComponent*> components_;
};

}  // namespace engine
