/*
 * Tests the bit coding through two readers that must behave alike: LiteralBitReader serves as the
 * reference for FastBitReader. Bytes worked out by hand fix the coding itself, and a written
 * sequence covers floats, strings and flags. Broken input must fail in both readers and leave them
 * at the end of the data. Finally ExpectSameReads drives both over valid codes, cut streams and
 * noise, comparing value, result and position after each operation.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "src/engine_ext/BitReader.h"
#include "src/engine_ext/BitWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The worked examples of the coding, read by both readers.
TEST(BitReaderTest, WorkedExamples) {
    struct Case {
        Bytes bytes;
        int value;
        size_t length;
    };
    // A positive n has code number 2n and a negative one -2n - 1. The number plus one is written
    // in binary after as many zeros as it has bits below its top one, filling each byte from its
    // lowest bit. For 5 that is 10, then 11, or 1011 after three zeros: 0001011, which is 0x68.
    const std::vector<Case> cases{
        {{0x01}, 0, 1},
        {{0x06}, 1, 1},
        {{0x02}, -1, 1},
        {{0x68}, 5, 1},
        // 1000 is code number 2000: 10 zeros, a one and 10 more bits, 21 bits in 3 bytes.
        {{0x00, 0x7C, 0x11}, 1000, 3},
    };
    for (const Case& c : cases) {
        LiteralBitReader literal(c.bytes.data(), c.bytes.size());
        FastBitReader fast(c.bytes.data(), c.bytes.size());
        // No case expects -7, so a reader that returned true without storing a value would be
        // caught.
        int a = -7, b = -7;
        EXPECT_TRUE(literal.LoadInt(a));
        EXPECT_TRUE(fast.LoadInt(b));
        EXPECT_EQ(a, c.value);
        EXPECT_EQ(b, c.value);
        EXPECT_EQ(literal.GetPosition(), c.length);
        EXPECT_EQ(fast.GetPosition(), c.length);
    }
    BitWriter writer;
    writer.WriteInt(1000);
    EXPECT_EQ(writer.GetBytes(), (Bytes{0x00, 0x7C, 0x11}));
}

TEST(BitReaderTest, FieldsOfOtherKinds) {
    BitWriter w;
    w.WriteFloat(1.5f);
    w.WriteFloat(-0.00001f);
    w.WriteString("walk");
    w.WriteString("");
    w.WriteBool(true);
    w.WriteBool(false);
    w.WriteInt(-3);  // a string of negative length reads empty and takes no bytes
    const Bytes& bytes = w.GetBytes();
    FastBitReader r(bytes.data(), bytes.size());
    float f = 0;
    std::string s;
    bool flag = false;
    ASSERT_TRUE(r.LoadFloat(f));
    EXPECT_EQ(f, 1.5f);
    ASSERT_TRUE(r.LoadFloat(f));
    // The comparison is exact, so the expected value is formed by a division in double that is
    // then narrowed to float; it is one step of 1/100000 below zero.
    EXPECT_EQ(f, static_cast<float>(-1 / 100000.0));
    ASSERT_TRUE(r.LoadStringEx(s));
    EXPECT_EQ(s, "walk");
    // `s` still holds "walk", so this read must clear it and not just leave it alone.
    ASSERT_TRUE(r.LoadStringEx(s));
    EXPECT_EQ(s, "");
    ASSERT_TRUE(r.LoadBool(flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(r.LoadBool(flag));
    EXPECT_FALSE(flag);
    ASSERT_TRUE(r.LoadStringEx(s));
    EXPECT_EQ(s, "");
    // Nothing may be left over, which confirms that the negative length took no string bytes.
    EXPECT_EQ(r.GetRemaining(), 0u);
    EXPECT_FALSE(r.HasFailed());
}

TEST(BitReaderTest, FailuresLeaveTheReaderAtTheEnd) {
    struct Case {
        const char* what;
        Bytes bytes;
    };
    BitWriter longString;
    longString.WriteInt(10);
    // Reading a string starts with its length, so one call covers broken integers and broken
    // strings. In the cut code, 0x00 0x7C holds ten zeros, the one and only five of the ten value
    // bits.
    std::vector<Case> cases{
        {"no bytes", {}},
        {"zeros only", {0, 0, 0}},
        {"code cut in its value bits", {0x00, 0x7C}},
        {"64 zeros", Bytes(8, 0)},
        {"string longer than what is left", longString.GetBytes()},
    };
    // Completes the string that claims ten bytes with only three. It must remain the last case, as
    // the bytes are added to whatever is at the back.
    cases.back().bytes.insert(cases.back().bytes.end(), {'a', 'b', 'c'});
    for (const Case& c : cases) {
        LiteralBitReader literal(c.bytes.data(), c.bytes.size());
        FastBitReader fast(c.bytes.data(), c.bytes.size());
        std::string a = "x", b = "x";
        EXPECT_FALSE(literal.LoadStringEx(a)) << c.what;
        EXPECT_FALSE(fast.LoadStringEx(b)) << c.what;
        EXPECT_EQ(a, "");
        EXPECT_EQ(b, "");
        EXPECT_TRUE(literal.HasFailed());
        EXPECT_EQ(literal.GetRemaining(), 0u) << c.what;
        EXPECT_EQ(fast.GetRemaining(), 0u) << c.what;
        int value = 0;
        EXPECT_FALSE(fast.LoadInt(value));  // nothing reads after a failure
    }
    // 63 leading zeros still fit a 64-bit value; the value is narrowed to 32 bits.
    BitWriter edge;
    edge.WriteCode(uint64_t{1} << 63);
    LiteralBitReader literal(edge.GetBytes().data(), edge.GetBytes().size());
    FastBitReader fast(edge.GetBytes().data(), edge.GetBytes().size());
    int a = 1, b = 1;
    EXPECT_TRUE(literal.LoadInt(a));
    EXPECT_TRUE(fast.LoadInt(b));
    EXPECT_EQ(a, b);
    // 63 zeros, the one and 63 value bits make 127 bits, which round up to 16 bytes.
    EXPECT_EQ(literal.GetPosition(), 16u);
    EXPECT_EQ(fast.GetPosition(), 16u);
}

// Runs both readers through the same operations and demands the same values, results and positions.
void ExpectSameReads(const Bytes& bytes, const std::vector<int>& operations) {
    LiteralBitReader literal(bytes.data(), bytes.size());
    FastBitReader fast(bytes.data(), bytes.size());
    // The loop goes on after a failed read, so the readers must also agree on what later reads do.
    // An ASSERT here leaves only this function, not the test that called it.
    for (size_t i = 0; i < operations.size(); ++i) {
        bool okLiteral = false, okFast = false;
        switch (operations[i]) {
            case 0: {
                int a = 0, b = 0;
                okLiteral = literal.LoadInt(a);
                okFast = fast.LoadInt(b);
                ASSERT_EQ(a, b) << "operation " << i;
                break;
            }
            case 1: {
                std::string a, b;
                okLiteral = literal.LoadStringEx(a);
                okFast = fast.LoadStringEx(b);
                ASSERT_EQ(a, b) << "operation " << i;
                break;
            }
            default: {
                bool a = false, b = false;
                okLiteral = literal.LoadBool(a);
                okFast = fast.LoadBool(b);
                ASSERT_EQ(a, b) << "operation " << i;
            }
        }
        ASSERT_EQ(okLiteral, okFast) << "operation " << i;
        ASSERT_EQ(literal.GetPosition(), fast.GetPosition()) << "operation " << i;
        ASSERT_EQ(literal.GetBitPosition(), fast.GetBitPosition()) << "operation " << i;
    }
}

TEST(BitReaderTest, FastReaderAgreesWithTheLiteralOneOnCodesAndNoise) {
    // The fixed seed repeats the same input in each run, so a reported operation can be found
    // again.
    std::mt19937_64 random(20261225);
    // Valid codes: boundary values, then random values of every size, each read as an integer.
    BitWriter codes;
    std::vector<int> reads;
    const std::vector<int> boundaries{0,   1,     -1,     2,       -2,      127,         -128,       255,
                                      256, 65535, -65536, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1};
    for (int v : boundaries) {
        codes.WriteInt(v);
        reads.push_back(0);
    }
    for (unsigned zeros = 0; zeros <= 63; ++zeros) {
        // Sets the top bit and fills the bits below it at random, which gives exactly `zeros`
        // leading zeros. With `zeros` at 0 the mask is empty and the code is 1.
        codes.WriteCode((uint64_t{1} << zeros) | (random() & ((uint64_t{1} << zeros) - 1)));
        reads.push_back(0);
    }
    for (int i = 0; i < 1000000; ++i) {
        const int shift = static_cast<int>(random() % 32);
        // Shifting by 32 to 63 keeps the result within an int and spreads the sizes: a shift of 56
        // leaves -128 to 127, one of 63 leaves 0 or -1.
        codes.WriteInt(static_cast<int>(static_cast<int64_t>(random()) >> (32 + shift)));
        reads.push_back(0);
    }
    ExpectSameReads(codes.GetBytes(), reads);
    // The same stream cut at each of its first 200 bytes: every cut fails at the same place.
    for (size_t cut = 0; cut < 200; ++cut) {
        const Bytes part(codes.GetBytes().begin(), codes.GetBytes().begin() + cut);
        ExpectSameReads(part, std::vector<int>(40, 0));
    }
    // Noise read as a random mix of fields, zero-heavy so that long runs of zeros occur.
    for (int round = 0; round < 20000; ++round) {
        Bytes noise(1 + random() % 48);
        // About two bytes in three are zero. Evenly random bytes would hardly ever give the eight
        // zero bytes in a row that overrun a 64-bit code.
        for (unsigned char& byte : noise) byte = (random() % 3 == 0) ? static_cast<unsigned char>(random()) : 0;
        std::vector<int> operations(1 + random() % 12);
        for (int& op : operations) op = static_cast<int>(random() % 3);
        ExpectSameReads(noise, operations);
        // Stops at the first disagreement; without this the remaining rounds would still run and
        // bury it in further failures.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
