#pragma once

#include <cmath>

namespace engine {

// Truncation toward zero, as a plain float-to-int conversion does, but saturating far outside any
// map's range, so that absurd coordinates from a damaged file or a script give a defined result.
inline int truncateCoordinate(double v) {
    constexpr double kLimit = 1.0e9;
    if (std::isnan(v)) return 0;
    if (v >= kLimit) return static_cast<int>(kLimit);
    if (v <= -kLimit) return -static_cast<int>(kLimit);
    return static_cast<int>(v);
}

}  // namespace engine
