#include "src/platform/GamePlatformMgr.h"

GamePlatformMgr* GamePlatformMgr::shared() {
    static GamePlatformMgr* instance = __createSystemGamePlatformMgr();
    return instance;
}
