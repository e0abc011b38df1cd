#pragma once

#include <cstdint>
#include <vector>

#include "src/script/handlers/ScriptHandlerEntry.h"

// The game's one way to the phone platform's services and device facts. The phone implementation
// sits behind this base and is made by __createSystemGamePlatformMgr.
class GamePlatformMgr {
public:
    virtual ~GamePlatformMgr();

    // The singleton, created on first use.
    static GamePlatformMgr* shared();

    // Native heap figures in the platform's own unit, cut to 32 bits; 0 when the platform has none.
    virtual int32_t getNativeHeapAllocatedSize() = 0;
    virtual int32_t getNativeHeapSize() = 0;
    virtual int32_t getNativeHeapFreeSize() = 0;

    // The scripts' platform event handler: handler is an id from the script host's registry and
    // replaces any previous one.
    void registerScriptGPEventHandler(int handler);
    void unregisterScriptGPEventHandler();
    // Calls the handler with the event and then each integer; nothing without a handler. Runs on
    // the calling thread.
    void excuteScriptGPEventHandler(int event, const std::vector<int32_t>& integers);

private:
    CCGamePlatformEventScriptHandlerEntry* m_entry = nullptr;  // retained while registered
};

GamePlatformMgr* __createSystemGamePlatformMgr();
