/*
 * Checks CD_Compress and CD_Decompress as a pair and against the LZMA SDK's own encoder. Compress
 * makes the streams under test and SdkEncode makes reference streams from the same bytes, with or
 * without an end marker. The tests feed these to the decoder with exact, larger and smaller output
 * capacities and with half of the input, and compare repeated compressions byte for byte. In both
 * directions the length argument goes in as the capacity of the output and comes back as the bytes
 * produced.
 */
#include <gtest/gtest.h>
#include <lzma/LzmaEnc.h>

#include <cstdlib>

#include "src/storage/pack/CDCompress.h"
#include "tests/storage/StorageTestUtil.h"

using storage_test::Bytes;

namespace {

Bytes Compress(const Bytes& data) {
    // Noise can grow slightly when compressed, so the buffer is larger than the input: one byte of
    // data still gets 1026 bytes of room. The resize below trims it to the real stream length.
    Bytes out(data.size() * 2 + 1024);
    unsigned int len = static_cast<unsigned int>(out.size());
    // The last argument is 9 here and 5 in storage_test::Lzma, yet the stream must equal the SDK's
    // output for one fixed set of properties, so that argument must not change the bytes.
    EXPECT_EQ(CD_Compress(const_cast<unsigned char*>(data.data()), static_cast<unsigned int>(data.size()), out.data(),
                          &len, 9),
              1);
    out.resize(len);
    return out;
}

void* Alloc(void*, size_t size) {
    return std::malloc(size);
}
void Free(void*, void* p) {
    std::free(p);
}

// The SDK's encoder called directly with the same settings and the system allocator.
Bytes SdkEncode(const Bytes& data, int endMark) {
    CLzmaEncProps props = storage_test::PackEncoderProps();
    Bytes out(data.size() * 2 + 1024);
    SizeT len = out.size();
    // The SDK returns the five property bytes apart from the stream. They are dropped, which
    // leaves the bare stream that CD_Compress also stores.
    unsigned char propsOut[5];
    SizeT propsSize = 5;
    ISzAlloc alloc = {Alloc, Free};
    EXPECT_EQ(LzmaEncode(out.data(), &len, data.data(), data.size(), &props, propsOut, &propsSize, endMark, nullptr,
                         &alloc, &alloc),
              SZ_OK);
    out.resize(len);
    return out;
}

}  // namespace

TEST(CDCompressTest, RoundTripWithoutHeader) {
    for (const Bytes& data : {storage_test::TextLike(70000, 1), storage_test::Noise(3000, 2), Bytes{42}}) {
        Bytes stored = Compress(data);
        // Raw range-coder data: its first byte is always 0, no properties or sizes in front.
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored[0], 0);
        EXPECT_EQ(LZMA::outPropsSize, 5);
        // The first property byte is (pb * 5 + lp) * 9 + lc, here (2 * 5 + 0) * 9 + 3 = 93 = 0x5D.
        // The other four hold the dictionary size in little-endian order, so 1 << 24 puts 0x01 in
        // the last one.
        EXPECT_EQ(LZMA::outProps[0], 0x5D);
        EXPECT_EQ(LZMA::outProps[4], 0x01);
        Bytes decoded(data.size());
        unsigned int len = static_cast<unsigned int>(decoded.size());
        ASSERT_EQ(CD_Decompress(stored.data(), static_cast<unsigned int>(stored.size()), decoded.data(), &len), 1);
        EXPECT_EQ(len, data.size());
        EXPECT_EQ(decoded, data);
    }
}

TEST(CDCompressTest, CompressFailsWhenOutputDoesNotFit) {
    // Noise does not shrink, so 4096 bytes cannot fit in 100 and the call has to report 0.
    Bytes data = storage_test::Noise(4096, 3);
    Bytes out(100);
    unsigned int len = 100;
    EXPECT_EQ(CD_Compress(data.data(), 4096, out.data(), &len, 5), 0);
}

TEST(CDCompressTest, DecoderAcceptsEndMarkerAndNeverWritesPastCapacity) {
    Bytes data = storage_test::TextLike(20000, 4);
    // With an end marker the stream may be given more room than it fills; without one the room is
    // the element size, as the pack reader gives it.
    const std::pair<Bytes, size_t> streams[] = {{Compress(data), data.size()}, {SdkEncode(data, 1), data.size() + 16}};
    for (const auto& [stored, room] : streams) {
        Bytes decoded(data.size() + 16, 0xEE);
        unsigned int len = static_cast<unsigned int>(room);
        ASSERT_EQ(CD_Decompress(const_cast<unsigned char*>(stored.data()), static_cast<unsigned int>(stored.size()),
                                decoded.data(), &len),
                  1);
        EXPECT_EQ(len, data.size());
        EXPECT_TRUE(std::equal(data.begin(), data.end(), decoded.begin()));

        // A capacity below the content: exactly that many bytes, nothing beyond.
        Bytes small(1000 + 16, 0xEE);
        len = 1000;
        // The result is not checked, because the stream holds more than the capacity allows. What
        // counts is the reported length and the 16 guard bytes of 0xEE behind it.
        CD_Decompress(const_cast<unsigned char*>(stored.data()), static_cast<unsigned int>(stored.size()), small.data(),
                      &len);
        EXPECT_EQ(len, 1000u);
        EXPECT_TRUE(std::equal(data.begin(), data.begin() + 1000, small.begin()));
        for (size_t i = 1000; i < small.size(); ++i) ASSERT_EQ(small[i], 0xEE);
    }
}

TEST(CDCompressTest, TruncatedStreamFails) {
    Bytes data = storage_test::TextLike(50000, 5);
    Bytes stored = Compress(data);
    Bytes decoded(data.size());
    unsigned int len = static_cast<unsigned int>(decoded.size());
    EXPECT_EQ(CD_Decompress(stored.data(), static_cast<unsigned int>(stored.size() / 2), decoded.data(), &len), 0);
    EXPECT_LT(len, data.size());
}

TEST(CDCompressTest, ReusedEncoderMemoryGivesTheSameStream) {
    const Bytes first = storage_test::TextLike(30000, 6);
    const Bytes other = storage_test::Noise(50000, 7);
    const Bytes once = Compress(first);
    // The output is dropped. The call only fills the encoder's memory with longer, different data
    // between the two compressions of the first text.
    Compress(other);
    EXPECT_EQ(Compress(first), once);
    EXPECT_EQ(once, SdkEncode(first, 0));
}
