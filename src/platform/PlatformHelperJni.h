#pragma once

#include <cstdint>

// Calls of the static methods of the host's platform helper class, one free function per method.
extern const char* const kPlatformHelperClass;  // "org/platformInterface/PlatformHelper"

// The platform's long answers cut to their low 32 bits; 0 when the method is missing.
int32_t getNativeHeapAllocatedSizeJNI();
int32_t getNativeHeapSizeJNI();
int32_t getNativeHeapFreeSizeJNI();
