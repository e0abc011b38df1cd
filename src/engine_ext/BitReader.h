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

class LiteralBitReader {
public:
    LiteralBitReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    bool LoadInt(int& value);
    bool LoadFloat(float& value);
    bool LoadStringEx(std::string& value);
    bool LoadBool(bool& value);

    // Whole bytes passed, and the bit position (0..7) within the current byte.
    size_t GetPosition() const { return position_; }
    unsigned GetBitPosition() const { return bit_; }
    size_t GetRemaining() const { return size_ - position_; }
    bool HasFailed() const { return failed_; }

private:
    bool getBit(unsigned& bit);
    void alignBits();
    bool fail();

    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    unsigned bit_ = 0;
    bool failed_ = false;
};

class FastBitReader {
public:
    FastBitReader(const unsigned char* data, size_t size) : data_(data), size_(size) {}

    bool LoadInt(int& value);
    bool LoadFloat(float& value);
    bool LoadStringEx(std::string& value);
    bool LoadBool(bool& value);

    size_t GetPosition() const { return position_; }
    // Every read ends on a byte boundary, so the bit position is always 0.
    unsigned GetBitPosition() const { return 0; }
    size_t GetRemaining() const { return size_ - position_; }
    bool HasFailed() const { return failed_; }

private:
    // The 64 bits from the byte at `at` on, first byte lowest; zeros past the end of the data.
    uint64_t wordAt(size_t at) const;
    bool loadIntSlow(int& value);
    bool fail();

    const unsigned char* data_;
    size_t size_;
    size_t position_ = 0;
    bool failed_ = false;
};
