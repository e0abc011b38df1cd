#pragma once

#include <cstddef>

#include "engine/base/Log.h"
#include "engine/image/Image.h"

// Shared by the picture fuzzers: logging goes nowhere (every bad input logs a line), and a decoded
// picture is read whole so that any wrong size shows under the sanitizers.
namespace fuzz_image {

// The fuzzers' size bound: big enough for the seeds' mutations, small enough for the RSS limit.
constexpr size_t kMaxBytes = 16u << 20;

inline void quiet() {
    static const bool silenced = [] {
        engine::setLogSink([](void*, const char*) {}, nullptr);
        return true;
    }();
    (void)silenced;
}

inline unsigned touch(const engine::Image& image) {
    if (image.getData().size() != static_cast<size_t>(image.getWidth()) * image.getHeight() * 4) __builtin_trap();
    unsigned sum = 0;
    for (unsigned char byte : image.getData()) sum += byte;
    return sum;
}

}  // namespace fuzz_image
