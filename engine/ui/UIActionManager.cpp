/*
 * Keeps one shared registry of actions, listed per layout file, and plays or stops them by name.
 * Each stored action holds one reference, taken by addActionObject and given back on replacement
 * or in releaseActions, which the destructor also runs. Lookups return borrowed pointers, which
 * callers must retain to use beyond the action's time in the registry.
 */
#include "engine/ui/UIActionManager.h"

#include <memory>

namespace engine::ui {

namespace {
// Never destroyed by static destruction: a runtime held by a static object stops after it.
std::unique_ptr<UIActionManager>& instance() {
    static auto* manager = new std::unique_ptr<UIActionManager>();
    return *manager;
}
}  // namespace

UIActionManager* UIActionManager::getInstance() {
    // Also makes a fresh, empty manager after destroyInstance, so pointers from before must not be
    // kept.
    if (!instance()) instance() = std::make_unique<UIActionManager>();
    return instance().get();
}

void UIActionManager::destroyInstance() {
    instance().reset();
}

UIActionManager::~UIActionManager() {
    releaseActions();
}

void UIActionManager::addActionObject(const std::string& fileName, ActionObject* action) {
    if (!action) return;
    // Taken before the search: when the same object is added again, the release below would
    // otherwise drop the reference the list still needs.
    action->retain();
    std::vector<ActionObject*>& list = actions_[fileName];
    for (ActionObject*& existing : list) {
        if (existing->getName() == action->getName()) {
            existing->stop();
            existing->release();
            existing = action;
            return;
        }
    }
    list.push_back(action);
}

ActionObject* UIActionManager::getActionByName(const std::string& fileName, const std::string& actionName) const {
    auto found = actions_.find(fileName);
    if (found == actions_.end()) return nullptr;
    for (ActionObject* action : found->second) {
        if (action->getName() == actionName) return action;
    }
    return nullptr;
}

ActionObject* UIActionManager::playActionByName(const std::string& fileName, const std::string& actionName) {
    ActionObject* action = getActionByName(fileName, actionName);
    if (action) action->play();
    return action;
}

void UIActionManager::stopActionByName(const std::string& fileName, const std::string& actionName) {
    if (ActionObject* action = getActionByName(fileName, actionName)) action->stop();
}

size_t UIActionManager::getActionCount(const std::string& fileName) const {
    // Unlike the index operator, find adds no empty entry for an unknown file.
    auto found = actions_.find(fileName);
    return found == actions_.end() ? 0 : found->second.size();
}

void UIActionManager::releaseActions() {
    // Moved out first, so code run by stop that calls the manager sees an empty registry and
    // cannot disturb this loop.
    std::map<std::string, std::vector<ActionObject*>> actions;
    actions.swap(actions_);
    for (auto& entry : actions) {
        for (ActionObject* action : entry.second) {
            action->stop();
            action->release();
        }
    }
}

}  // namespace engine::ui
