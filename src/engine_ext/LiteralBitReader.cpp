#include "src/engine_ext/BitReader.h"

bool LiteralBitReader::fail()
{
    failed_ = true;
    position_ = size_;
    bit_ = 0;
    return false;
}

bool LiteralBitReader::getBit(unsigned& bit)
{
    if (position_ >= size_) return false;
    bit = (data_[position_] >> bit_) & 1u;
    if (++bit_ == 8) {
        bit_ = 0;
        ++position_;
    }
    return true;
}

void LiteralBitReader::alignBits()
{
    if (bit_ != 0) {
        bit_ = 0;
        ++position_;
    }
}

bool LiteralBitReader::LoadInt(int& value)
{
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
    const uint64_t v = (uint64_t{1} << zeros) + b;
    const uint64_t half = v / 2;
    // Narrowed to the 32 bits of an int as the files' ids and numbers are.
    value = (v & 1u) ? static_cast<int>(static_cast<uint32_t>(half)) : static_cast<int>(0u - static_cast<uint32_t>(half));
    alignBits();
    return true;
}

bool LiteralBitReader::LoadFloat(float& value)
{
    int fixed = 0;
    const bool ok = LoadInt(fixed);
    value = static_cast<float>(fixed / 100000.0);
    return ok;
}

bool LiteralBitReader::LoadStringEx(std::string& value)
{
    value.clear();
    int length = 0;
    if (!LoadInt(length)) return false;
    if (length <= 0) return true;
    const size_t wanted = static_cast<size_t>(length);
    if (wanted > GetRemaining()) return fail();
    const size_t kept = wanted < BitReaderLimits::kMaxStringLength ? wanted : BitReaderLimits::kMaxStringLength;
    value.assign(reinterpret_cast<const char*>(data_ + position_), kept);
    position_ += wanted;
    return true;
}

bool LiteralBitReader::LoadBool(bool& value)
{
    value = false;
    if (failed_ || position_ >= size_) return fail();
    value = data_[position_] != 0;
    ++position_;
    bit_ = 0;
    return true;
}
