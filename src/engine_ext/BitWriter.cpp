/*
 * Appends values to a growing byte buffer; integers, floats and string lengths pass through
 * WriteCode, and each call ends on a whole byte.
 */
#include "src/engine_ext/BitWriter.h"

#include <cmath>

void BitWriter::WriteCode(uint64_t v) {
    if (v == 0) v = 1;  // v = 2^n + b is never 0
    unsigned n = 63;
    while (!((v >> n) & 1u)) --n;
    std::vector<unsigned> bits;
    bits.reserve(2 * n + 1);
    for (unsigned i = 0; i < n; ++i) bits.push_back(0);
    bits.push_back(1);
    for (unsigned i = n; i-- > 0;) bits.push_back(static_cast<unsigned>((v >> i) & 1u));
    for (size_t i = 0; i < bits.size(); i += 8) {
        unsigned char byte = 0;
        // The first bit takes the lowest place: the int 2 has v = 5, bits 0 0 1 0 1, which make
        // the byte 4 + 16 = 20.
        for (size_t j = 0; j < 8 && i + j < bits.size(); ++j) byte |= static_cast<unsigned char>(bits[i + j] << j);
        bytes_.push_back(byte);
    }
}

void BitWriter::WriteInt(int value) {
    // 0, -1, 1, -2, 2 ... are code numbers 0, 1, 2, 3, 4, and v is the code number plus one.
    const int64_t x = value;
    // Worked out in 64 bits, as doubling the lowest int would overflow 32.
    const uint64_t codeNumber = x >= 0 ? static_cast<uint64_t>(2 * x) : static_cast<uint64_t>(-2 * x - 1);
    WriteCode(codeNumber + 1);
}

void BitWriter::WriteFloat(float value) {
    // The product fits an int up to about 21474.8 either way.
    WriteInt(static_cast<int>(std::lround(static_cast<double>(value) * 100000.0)));
}

void BitWriter::WriteString(const std::string& text) {
    WriteInt(static_cast<int>(text.size()));
    bytes_.insert(bytes_.end(), text.begin(), text.end());
}

void BitWriter::WriteBool(bool value) {
    bytes_.push_back(value ? 1 : 0);
}
