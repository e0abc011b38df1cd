/*
 * Creates autoreleased components that hold a reference to their node until destroyed; a caller
 * keeping a component must retain it.
 */
#include "engine/scene_reader/SceneComponent.h"

#include "engine/nodes/Node.h"

namespace engine {

SceneComponent* SceneComponent::create(const SceneComponentInfo& info, Node* node) {
    SceneComponent* component = new SceneComponent();
    component->info_ = info;
    assignRetained(component->node_, node);
    component->autorelease();
    return component;
}

SceneComponent::~SceneComponent() {
    safeRelease(node_);
}

}  // namespace engine
