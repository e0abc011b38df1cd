#include <cstring>

#include "src/engine_ext/BitReader.h"

namespace {

// The lowest n bits of x in reverse order (n at most 64).
uint64_t reverseLow(uint64_t x, unsigned n) {
    if (n == 0) return 0;
    x = ((x >> 1) & 0x5555555555555555ull) | ((x & 0x5555555555555555ull) << 1);
    x = ((x >> 2) & 0x3333333333333333ull) | ((x & 0x3333333333333333ull) << 2);
    x = ((x >> 4) & 0x0F0F0F0F0F0F0F0Full) | ((x & 0x0F0F0F0F0F0F0F0Full) << 4);
    x = __builtin_bswap64(x);
    return x >> (64 - n);
}

int signedValue(uint64_t v) {
    const uint32_t half = static_cast<uint32_t>(v / 2);
    return (v & 1u) ? static_cast<int>(half) : static_cast<int>(0u - half);
}

}  // namespace

uint64_t FastBitReader::wordAt(size_t at) const {
    uint64_t word = 0;
    if (at + 8 <= size_) {
        std::memcpy(&word, data_ + at, 8);
    } else if (at < size_) {
        std::memcpy(&word, data_ + at, size_ - at);
    }
    // The files are little-endian bit streams; on a big-endian host the bytes would need swapping.
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "FastBitReader reads words little-endian");
    return word;
}

bool FastBitReader::LoadInt(int& value) {
    value = 0;
    if (failed_) return false;
    const uint64_t word = wordAt(position_);
    if (word != 0) {
        const unsigned zeros = static_cast<unsigned>(__builtin_ctzll(word));
        const unsigned bits = 2 * zeros + 1;
        if (bits <= 64) {
            const size_t bytes = (bits + 7) / 8;
            if (bytes > GetRemaining()) return fail();
            const uint64_t rest = zeros == 0 ? 0 : (word >> (zeros + 1)) & ((uint64_t{1} << zeros) - 1);
            value = signedValue((uint64_t{1} << zeros) + reverseLow(rest, zeros));
            position_ += bytes;
            return true;
        }
    }
    return loadIntSlow(value);
}

// Codes of more than 64 bits (32 or more leading zeros): the zeros and the value bits are taken from
// two words.
bool FastBitReader::loadIntSlow(int& value) {
    const size_t available = GetRemaining() * 8;
    unsigned zeros = 0;
    uint64_t word = wordAt(position_);
    if (word == 0) {
        // 64 zeros in a row: no value may have that many, whatever follows.
        return fail();
    }
    zeros = static_cast<unsigned>(__builtin_ctzll(word));
    if (zeros > BitReaderLimits::kMaxLeadingZeros) return fail();
    const size_t bits = 2 * size_t{zeros} + 1;
    if (bits > available) return fail();
    // The n value bits start at bit zeros + 1 of the stream; gather them from the following words.
    const size_t first = zeros + 1;
    uint64_t rest = 0;
    for (unsigned i = 0; i < zeros; ++i) {
        const size_t at = first + i;
        rest |= ((wordAt(position_ + at / 8) >> (at % 8)) & 1u) << i;
    }
    value = signedValue((uint64_t{1} << zeros) + reverseLow(rest, zeros));
    position_ += (bits + 7) / 8;
    return true;
}
