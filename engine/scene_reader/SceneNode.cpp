/*
 * Takes a reference on each component in addComponent and gives it back in the destructor; lookup
 * scans in insertion order, so the earliest of several same-typed components wins.
 */
#include "engine/scene_reader/SceneNode.h"

#include "engine/scene_reader/SceneComponent.h"

namespace engine {

SceneNode::~SceneNode() {
    for (SceneComponent* component : components_) component->release();
}

void SceneNode::addComponent(SceneComponent* component) {
    component->retain();
    components_.push_back(component);
}

SceneComponent* SceneNode::getComponent(const std::string& type) const {
    for (SceneComponent* component : components_) {
        if (component->getType() == type) return component;
    }
    return nullptr;
}

}  // namespace engine
