#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/ui/ActionObject.h"

namespace engine::ui {

// The layouts' animations, by layout file name (without its folder) and action name.
class UIActionManager {
public:
    static UIActionManager* getInstance();
    static void destroyInstance();

    ~UIActionManager();

    // Retained; a second action of the same name in the same file replaces the first.
    void addActionObject(const std::string& fileName, ActionObject* action);
    ActionObject* getActionByName(const std::string& fileName, const std::string& actionName) const;
    // Null when there is no such action.
    ActionObject* playActionByName(const std::string& fileName, const std::string& actionName);
    void stopActionByName(const std::string& fileName, const std::string& actionName);
    size_t getActionCount(const std::string& fileName) const;
    // Drops every file's actions (stopping them).
    void releaseActions();

private:
    std::map<std::string, std::vector<ActionObject*>> actions_;  // retained
};

}  // namespace engine::ui
