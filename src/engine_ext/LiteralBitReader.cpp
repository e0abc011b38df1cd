/*
 * Decodes signed integers of varying length from a byte buffer, taking bits from the lowest of
 * each byte upward. After a number is read the position moves to the next whole byte.
 */
#include "src/engine_ext/BitReader.h"

bool LiteralBitReader::getBit(unsigned& bit) {
    if (position_ >= size_) return false;
    bit = (data_[position_] >> bit_) & 1u;
    if (++bit_ == 8) {
        bit_ = 0;
        ++position_;
    }
    return true;
}

void LiteralBitReader::alignBits() {
    if (bit_ != 0) {
        bit_ = 0;
        ++position_;
    }
}

bool LiteralBitReader::LoadInt(int& value) {
    value = 0;
    if (failed_) return false;
    unsigned bit = 0;
    unsigned zeros = 0;
    for (;;) {
        if (!getBit(bit)) return fail();
        if (bit) break;
        if (++zeros > BitReaderLimits::kMaxLeadingZeros) return fail();
    }
    uint64_t b = 0;
    for (unsigned i = 0; i < zeros; ++i) {
        if (!getBit(bit)) return fail();
        b = (b << 1) | bit;
    }
    // Bits 0 0 1 0 1 give zeros = 2, b = 1 and v = 5: odd, so +2. v = 4 gives -2, and v = 1 gives
    // 0.
    const uint64_t v = (uint64_t{1} << zeros) + b;
    const uint64_t half = v / 2;
    // Narrowed to the 32 bits of an int as the files' ids and numbers are.
    value =
        (v & 1u) ? static_cast<int>(static_cast<uint32_t>(half)) : static_cast<int>(0u - static_cast<uint32_t>(half));
    alignBits();
    return true;
}
