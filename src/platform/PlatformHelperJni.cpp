/*
 * Asks the host's helper class for heap figures through HostBridge, each with a method that takes
 * nothing and returns a long.
 */
#include "src/platform/PlatformHelperJni.h"

#include "src/platform/HostBridge.h"

const char* const kPlatformHelperClass = "org/platformInterface/PlatformHelper";

namespace {

int32_t lowWord(int64_t value) {
    // Drops the high 32 bits: 0x100000005 becomes 5, and 0x80000000 comes out negative.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int32_t callLongCut(const char* method) {
    HostBridge* bridge = HostBridge::getInstance();
    // Without a bridge the result is 0, the same as for a missing method.
    return bridge ? lowWord(bridge->callLong(kPlatformHelperClass, method, "()J")) : 0;
}

}  // namespace

int32_t getNativeHeapAllocatedSizeJNI() {
    return callLongCut("getNativeHeapAllocatedSize");
}

int32_t getNativeHeapSizeJNI() {
    return callLongCut("getNativeHeapSize");
}

int32_t getNativeHeapFreeSizeJNI() {
    return callLongCut("getNativeHeapFreeSize");
}
