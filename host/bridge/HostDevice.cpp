/*
 * Answers the platform helper's device queries on the desktop from one settings struct. A table
 * pairs each Java-style name and signature with a function that picks its value; the constructor
 * puts one handler per row on the host bridge, and the destructor walks the same table to take
 * them off.
 */
#include "host/bridge/HostDevice.h"

#include "engine/director/Application.h"
#include "src/platform/HostBridge.h"

namespace {

const char* const kHelper = "org/platformInterface/PlatformHelper";

struct DeviceMethod {
    const char* name;
    const char* signature;
    HostValue (*answer)(const HostDeviceSettings& s);
};

const DeviceMethod kMethods[] = {
    {"getNativeHeapSize", "()J", [](const HostDeviceSettings& s) { return HostValue::ofLong(s.nativeHeapSize); }},
    {"getNativeHeapFreeSize", "()J",
     [](const HostDeviceSettings& s) { return HostValue::ofLong(s.nativeHeapFreeSize); }},
    {"getNativeHeapAllocatedSize", "()J",
     [](const HostDeviceSettings& s) { return HostValue::ofLong(s.nativeHeapAllocatedSize); }},
    {"getPhoneModel", "()Ljava/lang/String;",
     [](const HostDeviceSettings& s) { return HostValue::ofText(s.phoneModel); }},
    {"getPlatformName", "()Ljava/lang/String;",
     [](const HostDeviceSettings& s) { return HostValue::ofText(s.platformName); }},
    {"checkNetworkType", "()I", [](const HostDeviceSettings& s) { return HostValue::ofInt(s.networkType); }},
};

}  // namespace

HostDevice::HostDevice() {
    if (HostBridge* bridge = HostBridge::getInstance()) {
        for (const DeviceMethod& method : kMethods) {
            auto answer = method.answer;
            // The handler captures this, so the object must outlive its registration.
            bridge->registerMethod(kHelper, method.name, method.signature,
                                   [this, answer](const std::vector<HostValue>&) { return answer(settings); });
        }
    }
    engine::Application::setLanguageSource([this] { return settings.language; });
}

HostDevice::~HostDevice() {
    // Cleared outside the bridge check, because the constructor sets this source, which also
    // captures this, even when there is no bridge.
    engine::Application::setLanguageSource(nullptr);
    if (HostBridge* bridge = HostBridge::getInstance()) {
        for (const DeviceMethod& method : kMethods) {
            bridge->unregisterMethod(kHelper, method.name, method.signature);
        }
    }
}
