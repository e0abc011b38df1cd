#pragma once

#include <cstdint>

// The game's one way to the phone platform's services and device facts. The phone implementation
// sits behind this base and is made by __createSystemGamePlatformMgr.
class GamePlatformMgr {
public:
    virtual ~GamePlatformMgr() = default;

    // The singleton, created on first use.
    static GamePlatformMgr* shared();

    // Native heap figures in the platform's own unit, cut to 32 bits; 0 when the platform has none.
    virtual int32_t getNativeHeapAllocatedSize() = 0;
    virtual int32_t getNativeHeapSize() = 0;
    virtual int32_t getNativeHeapFreeSize() = 0;
};

GamePlatformMgr* __createSystemGamePlatformMgr();
