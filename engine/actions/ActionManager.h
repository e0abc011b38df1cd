#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/nodes/ActionRunner.h"

namespace engine {

// Runs actions on their target nodes. The director owns one and has its scheduler call update(dt) every
// frame before any other update (system priority). In a frame, targets are visited in the order they got
// their first action, each target's actions in the order they were added; paused targets are skipped.
// Each action steps once; a finished action is stopped and removed.
//
// Anything may be added, removed, paused or resumed from inside a step (an action's callback, a stop):
// an action removed during the frame does not step again, an action added during the frame first steps
// in the next one, and nothing is freed while a step is running (removed entries are dropped at the end).
// A target is kept alive (retained) while its actions step, so a callback that releases it does no harm;
// otherwise the manager holds no reference on targets and a destroyed node's actions are dropped
// (targetDestroyed). Actions are retained while they run. Main thread only.
class ActionManager : public ActionRunner {
public:
    ActionManager();
    ~ActionManager() override;

    void update(float dt) override;

    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeActionByTag(int tag, Node* target) override;
    Action* getActionByTag(int tag, const Node* target) const override;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const override;
    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    void targetDestroyed(Node* target) override;

    bool isTargetPaused(const Node* target) const;
    // Stops and removes every action of every target.
    void removeAllActions();
    // Number of running (not removed) actions of all targets.
    size_t getNumberOfRunningActions() const;

private:
    struct Entry;
    struct Target;

    Target* findTarget(const Node* target) const;
    Entry* findEntry(const Action* action, Target** owner) const;
    // Marks the entries removed (so re-entrant calls skip them), then stops their actions.
    void stopAndRemove(const std::vector<Entry*>& entries);
    void markRemoved(Target* target, Entry* entry);
    // Frees removed entries and releases their actions, unless a step or a stop is running.
    void collect();

    std::vector<std::unique_ptr<Target>> targets_;
    unsigned long long frameSerial_ = 0;  // serial of the running (or last) update
    int busy_ = 0;                        // depth of updates and stops in progress
    bool garbage_ = false;
};

}  // namespace engine
