#pragma once

#include <cstdint>
#include <string>

// The device facts the desktop host reports in place of a phone. Heap figures are in KiB, the unit
// the phone's platform helper uses.
struct HostDeviceSettings {
    int64_t nativeHeapSize = 2097152;
    int64_t nativeHeapFreeSize = 1048576;
    int64_t nativeHeapAllocatedSize = 1048576;
    std::string phoneModel = "desktop host";
    std::string platformName;  // empty: no platform account service
    int32_t networkType = 1;   // the platform's network kind, passed through unchanged
    int32_t language = 0;      // the engine's language value: 0 English, 1 Chinese, ...
};

// Plays the phone's platform helper class on the host bridge and the engine's language source: while
// it lives, the library's calls of the helper's device methods and the engine's current language are
// answered from `settings`, read at the time of each call so a test may change a figure between calls.
// It registers on the live runtime's bridge: make it after the runtime starts, destroy it before.
class HostDevice {
public:
    HostDevice();
    ~HostDevice();
    HostDevice(const HostDevice&) = delete;
    HostDevice& operator=(const HostDevice&) = delete;

    HostDeviceSettings settings;
};
