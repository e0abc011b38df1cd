/*
 * Shifts the first bytes of a PNG by their index and a build-time key, or undoes that shift;
 * recognition restores a short head and leaves the verdict to isPng.
 */
#include "engine/image/WdpCodec.h"

#include <algorithm>

#include "engine/image/PngDecoder.h"

#ifndef BRAMBLE_WDP_KEY
#error "BRAMBLE_WDP_KEY comes from the build (engine/image/CMakeLists.txt)"
#endif

namespace engine {

namespace {
constexpr size_t kScrambledBytes = 3;
}

unsigned char wdpKey() {
    return static_cast<unsigned char>(BRAMBLE_WDP_KEY);
}

void unscrambleWdp(unsigned char* bytes, size_t size) {
    const size_t n = std::min(size, kScrambledBytes);
    // The cast wraps modulo 256, making this the exact inverse of scrambleWdp: at i = 2, (b + 2 -
    // K) - 2 + K is b.
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(bytes[i] - i + wdpKey());
}

void scrambleWdp(unsigned char* bytes, size_t size) {
    const size_t n = std::min(size, kScrambledBytes);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(bytes[i] + i - wdpKey());
}

bool isWdp(const unsigned char* bytes, size_t size) {
    if (!bytes || size < 8) return false;
    unsigned char head[8];
    // Restored in a copy, so the caller's bytes stay scrambled.
    std::copy(bytes, bytes + 8, head);
    unscrambleWdp(head, sizeof head);
    return isPng(head, sizeof head);
}

}  // namespace engine
