#pragma once

#include "src/platform/GamePlatformMgr.h"

// The phone platform's service: every operation is one static method of the platform helper class.
class GamePlatformMgrAndroid : public GamePlatformMgr {
public:
    int32_t getNativeHeapAllocatedSize() override;
    int32_t getNativeHeapSize() override;
    int32_t getNativeHeapFreeSize() override;
};
