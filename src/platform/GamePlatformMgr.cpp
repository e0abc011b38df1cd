/*
 * Passes platform events to one script handler kept in m_entry. Registering, unregistering and
 * destruction all go through ReplaceScriptHandler, the last two with 0 as the handler.
 */
#include "src/platform/GamePlatformMgr.h"

#include "src/script/handlers/ScriptEventDispatch.h"

GamePlatformMgr* GamePlatformMgr::shared() {
    // A function-local static: the factory runs once, on the first call, and later calls return
    // the same object.
    static GamePlatformMgr* instance = __createSystemGamePlatformMgr();
    return instance;
}

GamePlatformMgr::~GamePlatformMgr() {
    unregisterScriptGPEventHandler();
}

void GamePlatformMgr::registerScriptGPEventHandler(int handler) {
    ReplaceScriptHandler(m_entry, handler);
}

void GamePlatformMgr::unregisterScriptGPEventHandler() {
    ReplaceScriptHandler(m_entry, 0);
}

void GamePlatformMgr::excuteScriptGPEventHandler(int event, const std::vector<int32_t>& integers) {
    ScriptEventDispatch::executeGamePlatformEvent(m_entry, event, integers);
}
