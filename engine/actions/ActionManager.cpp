/*
 * Keeps one record per node with running actions and steps them each frame. Removal happens in two
 * stages: entries are first marked removed, which hides them from lookups, and collect() later
 * unlinks them and releases their actions. In between, stop() may call back into the manager, so
 * marking comes before stopping. busy_ counts the updates and stops in progress, and collect()
 * does nothing until it is back at 0, which keeps entry pointers held further up the call stack
 * valid.
 */
#include "engine/actions/ActionManager.h"

#include "engine/actions/Action.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

// An entry stands for one run of an action. Once marked removed it stays so; adding the same
// action again makes a new entry, even while the old one still waits for collect().
struct ActionManager::Entry {
    Action* action = nullptr;            // retained
    unsigned long long bornInFrame = 0;  // serial of the update that added it, 0 when added outside one
    bool removed = false;
};

// A record is marked removed together with its last live entry and is not revived, so a node can
// briefly have an old record and a new one. The pause flag goes with the record.
struct ActionManager::Target {
    Node* node = nullptr;  // not retained; stale once removed
    bool paused = false;
    bool removed = false;
    std::vector<std::unique_ptr<Entry>> entries;
};

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Every node that could have actions here retains this manager, so none are left; release what may be.
    for (auto& target : targets_) {
        for (auto& entry : target->entries) entry->action->release();
    }
}

ActionManager::Target* ActionManager::findTarget(const Node* node) const {
    for (const auto& target : targets_) {
        // Removed records are skipped because their node may be gone and its address taken by a
        // new node. A null node finds nothing, as addAction refuses null.
        if (target->node == node && !target->removed) return target.get();
    }
    return nullptr;
}

ActionManager::Entry* ActionManager::findEntry(const Action* action, Target** owner) const {
    // The original target leads to the entry quickly; an action is only ever run on that one here.
    Target* target = findTarget(action->getOriginalTarget());
    if (!target) return nullptr;
    for (const auto& entry : target->entries) {
        if (entry->action == action && !entry->removed) {
            if (owner) *owner = target;
            return entry.get();
        }
    }
    return nullptr;
}

void ActionManager::addAction(Action* action, Node* node, bool paused) {
    if (!action || !node) {
        log("ActionManager::addAction: missing action or target");
        return;
    }
    if (node->getActionManager() != this) {
        log("ActionManager::addAction: the target belongs to another action manager");
        return;
    }
    // The original target survives stop(), so it alone does not prove that the action is running;
    // a live entry does. A finished action can therefore be added again, even from its own stop().
    if (action->getOriginalTarget() && findEntry(action, nullptr)) {
        log("ActionManager::addAction: the action is already running");
        return;
    }
    Target* target = findTarget(node);
    // The paused argument counts for a new record only. A node that already has actions keeps its
    // present state, so an action added to a paused node waits with the others.
    if (!target) {
        targets_.emplace_back(new Target());
        target = targets_.back().get();
        target->node = node;
        target->paused = paused;
    }
    action->retain();
    target->entries.emplace_back(new Entry());
    Entry* entry = target->entries.back().get();
    entry->action = action;
    // An action added during update 7 gets 7, is skipped by that update and first steps in update
    // 8. If a stop outside an update adds it, 7 is already past and the next update runs it.
    // Serials start at 1, so 0 matches no update.
    entry->bornInFrame = busy_ > 0 ? frameSerial_ : 0;
    // Started last, when the entry is complete, so that code run by the start can already find or
    // remove the action. The entry must not be touched after this call.
    action->startWithTarget(node);
}

void ActionManager::markRemoved(Target* target, Entry* entry) {
    entry->removed = true;
    bool anyLeft = false;
    for (const auto& other : target->entries) {
        if (!other->removed) anyLeft = true;
    }
    // With the record closed, an action added by a stop() callback goes into a fresh record and is
    // not swept away with this one.
    if (!anyLeft) target->removed = true;
    garbage_ = true;
}

void ActionManager::stopAndRemove(const std::vector<Entry*>& entries) {
    // Expects entries that are already marked removed. Raising busy_ keeps a nested removal from
    // freeing them while this loop still holds their pointers.
    ++busy_;
    for (Entry* entry : entries) entry->action->stop();
    --busy_;
    collect();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Target* target = nullptr;
    Entry* entry = findEntry(action, &target);
    if (!entry) return;
    markRemoved(target, entry);
    stopAndRemove({entry});
}

void ActionManager::removeAllActionsFromTarget(Node* node) {
    Target* target = findTarget(node);
    if (!target) return;
    // The pointers are gathered first because a stop() may add actions and change the vectors.
    // Actions added that way are not in the list and keep running.
    std::vector<Entry*> entries;
    for (const auto& entry : target->entries) {
        if (entry->removed) continue;
        entries.push_back(entry.get());
        markRemoved(target, entry.get());
    }
    stopAndRemove(entries);
}

void ActionManager::removeActionByTag(int tag, Node* node) {
    // This is the tag of every action that was not given one, so a search for it would hit an
    // arbitrary untagged action.
    if (tag == kActionTagInvalid) return;
    Target* target = findTarget(node);
    if (!target) return;
    for (const auto& entry : target->entries) {
        if (!entry->removed && entry->action->getTag() == tag) {
            markRemoved(target, entry.get());
            stopAndRemove({entry.get()});
            // Removes the first match in the order of adding. The loop must end here, since
            // collect() may just have erased the entry it stands on.
            return;
        }
    }
}

void ActionManager::removeAllActions() {
    std::vector<Entry*> entries;
    for (const auto& target : targets_) {
        for (const auto& entry : target->entries) {
            if (entry->removed) continue;
            entries.push_back(entry.get());
            markRemoved(target.get(), entry.get());
        }
    }
    stopAndRemove(entries);
}

Action* ActionManager::getActionByTag(int tag, const Node* node) const {
    if (tag == kActionTagInvalid) return nullptr;
    Target* target = findTarget(node);
    if (!target) return nullptr;
    for (const auto& entry : target->entries) {
        // The pointer is borrowed: the manager's reference lasts only until the action's entry is
        // collected.
        if (!entry->removed && entry->action->getTag() == tag) return entry->action;
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* node) const {
    Target* target = findTarget(node);
    if (!target) return 0;
    size_t n = 0;
    for (const auto& entry : target->entries) n += entry->removed ? 0 : 1;
    return n;
}

size_t ActionManager::getNumberOfRunningActions() const {
    size_t n = 0;
    for (const auto& target : targets_) {
        for (const auto& entry : target->entries) n += entry->removed ? 0 : 1;
    }
    return n;
}

void ActionManager::pauseTarget(Node* node) {
    // Has no effect on a node without running actions; nothing is remembered for actions added
    // later.
    if (Target* target = findTarget(node)) target->paused = true;
}

void ActionManager::resumeTarget(Node* node) {
    if (Target* target = findTarget(node)) target->paused = false;
}

bool ActionManager::isTargetPaused(const Node* node) const {
    Target* target = findTarget(node);
    return target && target->paused;
}

void ActionManager::targetDestroyed(Node* node) {
    Target* target = findTarget(node);
    if (!target) return;
    for (const auto& entry : target->entries) {
        if (entry->removed) continue;
        entry->removed = true;
        // stop() is left out on purpose, as it could call into the half-destroyed node. Clearing
        // the pointers also makes later lookups through this action find nothing.
        entry->action->forgetTarget();
    }
    target->removed = true;
    garbage_ = true;
    collect();
}

void ActionManager::update(float dt) {
    ++busy_;
    ++frameSerial_;
    // Indices, not iterators: steps may add targets and entries (appended, stable behind unique_ptr).
    size_t targetCount = targets_.size();
    // Targets added during the loop lie beyond the count taken above and wait for the next frame.
    // The inner loop reads its size afresh, and bornInFrame holds back the new entries there.
    for (size_t i = 0; i < targetCount; ++i) {
        Target* target = targets_[i].get();
        if (target->removed || target->paused) continue;
        Node* node = target->node;
        node->retain();
        for (size_t j = 0; j < target->entries.size(); ++j) {
            if (target->removed || target->paused) break;  // stopped or paused from inside a step
            Entry* entry = target->entries[j].get();
            if (entry->removed || entry->bornInFrame == frameSerial_) continue;
            Action* action = entry->action;
            action->step(dt);
            // An action removed during its own step has already been stopped by that removal, so
            // the test prevents a second stop(). The action itself is still valid here, because
            // its reference is kept until collect().
            if (!entry->removed && action->isDone()) {
                markRemoved(target, entry);
                action->stop();
            }
        }
        // May destroy the node; its destructor then only marks its entries.
        node->release();
    }
    --busy_;
    collect();
}

void ActionManager::collect() {
    if (busy_ > 0 || !garbage_) return;
    // Cleared before the releases below, so that a destructor which marks more entries can set it
    // again and have them collected.
    garbage_ = false;
    // Unlink first, then release: a release may run a destructor that comes back here.
    std::vector<Action*> toRelease;
    for (auto it = targets_.begin(); it != targets_.end();) {
        auto& entries = (*it)->entries;
        for (auto e = entries.begin(); e != entries.end();) {
            if ((*e)->removed) {
                toRelease.push_back((*e)->action);
                e = entries.erase(e);
            } else {
                ++e;
            }
        }
        if ((*it)->removed) {
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (Action* action : toRelease) action->release();
}

}  // namespace engine
