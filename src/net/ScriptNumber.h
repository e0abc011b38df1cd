#pragma once

#include <cmath>
#include <cstdint>

// How numbers coming from scripts become the integers of packet fields.

// Unsigned rule: not-a-number and negative numbers give 0, 2^32 and above give 0xFFFFFFFF,
// fractions are cut toward zero.
inline uint32_t ScriptToUInt32(double value) {
    if (!(value > 0.0)) return 0;
    if (value >= 4294967296.0) return 0xFFFFFFFFu;
    return static_cast<uint32_t>(value);
}

// Signed rule: as the unsigned rule for 0 and above; a negative number is cut toward zero (below
// -2^31 it stays at -2^31) and gives its two's complement bits, so -1 stores as all ones.
inline uint32_t ScriptToSignedBits(double value) {
    if (!(value < 0.0)) return ScriptToUInt32(value);
    const double cut = value <= -2147483648.0 ? -2147483648.0 : std::trunc(value);
    return static_cast<uint32_t>(static_cast<int64_t>(cut));
}
