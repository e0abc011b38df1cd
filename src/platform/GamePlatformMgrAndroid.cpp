/*
 * Supplies the Android object behind the platform singleton and forwards its heap queries to the
 * free functions that call the host.
 */
#include "src/platform/GamePlatformMgrAndroid.h"

#include "src/platform/PlatformHelperJni.h"

GamePlatformMgr* __createSystemGamePlatformMgr() {
    return new GamePlatformMgrAndroid();
}

int32_t GamePlatformMgrAndroid::getNativeHeapAllocatedSize() {
    return getNativeHeapAllocatedSizeJNI();
}

int32_t GamePlatformMgrAndroid::getNativeHeapSize() {
    return getNativeHeapSizeJNI();
}

int32_t GamePlatformMgrAndroid::getNativeHeapFreeSize() {
    return getNativeHeapFreeSizeJNI();
}
