#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The bit-level coding shared by the sprite, armature and layout files: bits are taken from each
// byte starting with the least significant one; an integer is a signed Exp-Golomb code (n zeros, a
// one, n more bits most significant first: v = 2^n + b, then v / 2 for odd v and -(v / 2) for even v)
// padded with zero bits to the end of its last byte; a float is an integer over 100000; a string is
// an integer length and that many raw bytes; a boolean is one whole byte.
//
// Two readers with the same interface: LiteralBitReader walks bit by bit exactly as the coding is
// written and is kept as the reference; FastBitReader does the same with whole words and a count of
// trailing zeros. Each owns its position over one byte span, so two files can be read at once.
//
// A read that runs past the end of the data, or an integer whose run of zeros is longer than its
// value can hold (64 or more), fails: the reader then stands at the end of the data, every later
// read fails too, and the value read is 0, false or empty.
struct BitReaderLimits {
    // Integers are held in 64 bits while decoded, so at most 63 leading zeros.
    static constexpr unsigned kMaxLeadingZeros = 63;
    // Strings are kept up to this many bytes; the rest of a longer string is skipped.
    static constexpr size_t kMaxStringLength = 4095;
};

// The fields both readers read the same way once they have an integer: floats, strings and booleans,
// and the position over the span. Reader is the class that derives from it and gives LoadInt.
template <class Reader>
class BitReaderFields {
public:
    bool LoadFloat(float& value) {
        int fixed = 0;
        const bool ok = self().LoadInt(fixed);
        value = static_cast<float>(fixed / 100000.0);
        return ok;
    }

    bool LoadStringEx(std::string& value) {
        value.clear();
        int length = 0;
        if (!self().LoadInt(length)) return false;
        if (length <= 0) return true;
        const size_t wanted = static_cast<size_t>(length);
        if (wanted > GetRemaining()) return fail();
        const size_t kept = wanted < BitReaderLimits::kMaxStringLength ? wanted : BitReaderLimits::kMaxStringLength;
        value.assign(reinterpret_cast<const char*>(data_ + position_), kept);
        position_ += wanted;
        return true;
    }

    // One whole byte, whatever the bit position.
    bool LoadBool(bool& value) {
        value = false;
        if (failed_ || position_ >= size_) return fail();
        value = data_[position_] != 0;
        ++position_;
        self().resetBits();
        return true;
    }

    // Whole bytes passed.
    size_t GetPosition() const { return position_; }
    size_t GetRemaining() const { return size_ - position_; }
    bool HasFailed() const { return failed_; }

protected:
    BitReaderFields(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    // Every failure leaves the reader at the end of the data, and failed.
    bool fail() {
        failed_ = true;
        position_ = size_;
        self().resetBits();
        return false;
    }

    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;

private:
    Reader& self() { return static_cast<Reader&>(*this); }
};

class LiteralBitReader : public BitReaderFields<LiteralBitReader> {
public:
    LiteralBitReader(const unsigned char* data, size_t size) : BitReaderFields(data, size) {}

    bool LoadInt(int& value);
    // The bit position (0..7) within the current byte.
    unsigned GetBitPosition() const { return bit_; }

private:
    friend class BitReaderFields<LiteralBitReader>;
    bool getBit(unsigned& bit);
    void alignBits();
    void resetBits() { bit_ = 0; }

    unsigned bit_ = 0;
};

class FastBitReader : public BitReaderFields<FastBitReader> {
public:
    FastBitReader(const unsigned char* data, size_t size) : BitReaderFields(data, size) {}

    bool LoadInt(int& value);
    // Every read ends on a byte boundary, so the bit position is always 0.
    unsigned GetBitPosition() const { return 0; }

private:
    friend class BitReaderFields<FastBitReader>;
    // The 64 bits from the byte at `at` on, first byte lowest; zeros past the end of the data.
    uint64_t wordAt(size_t at) const;
    bool loadIntSlow(int& value);
    void resetBits() {}
};
