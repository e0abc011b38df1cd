#pragma once

#include <cstddef>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

// What a node needs from the action manager that runs its actions. The manager lives in engine/actions,
// above the scene graph (actions move, fade and tint nodes), so nodes only know this interface and treat
// actions as opaque pointers; the director makes the manager and hands it to new nodes through the
// NodeEnvironment, as it does its scheduler.
//
// The manager does not own a reference on a target: a node's life is its owners' business. Instead the
// node tells its manager when it is destroyed (targetDestroyed), and the manager forgets its actions
// without touching the node, so an action never runs on a released node.
class ActionRunner : public Ref {
public:
    // Starts the action on the target (retaining the action until it finishes or is removed). The paused
    // flag applies when the target has no actions yet; after that the target's paused state holds.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    // Removing stops the action first (Action::stop), so its effects on leaving are applied.
    virtual void removeAction(Action* action) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    // Removes the first action of the target with that tag.
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual Action* getActionByTag(int tag, const Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
    // The target is being destroyed: drop its actions without calling into it.
    virtual void targetDestroyed(Node* target) = 0;

protected:
    ActionRunner() = default;
};

}  // namespace engine
