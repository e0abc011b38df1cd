#include "src/common/FloatCompare.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// A float's position on the integer line: positive patterns as they are, negative patterns
// mirrored below zero (0x80000000 minus the pattern).
int64_t floatOrdinal(float f) {
    int32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    if (bits < 0) return int64_t(INT32_MIN) - int64_t(bits);  // minus the pattern without its sign bit
    return bits;
}

}  // namespace

bool isFloatEqual(float a, float b, int maxDistance) {
    return std::llabs(floatOrdinal(a) - floatOrdinal(b)) < int64_t(maxDistance);
}
