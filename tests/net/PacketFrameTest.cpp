/*
 * Checks SendFrame and ReadFrame on a stream in memory. A frame is a length that counts the two
 * opcode bytes, the opcode with its high byte first, then the data. Lengths up to 254 take one
 * byte; 0xFF announces a four-byte length instead. Some tests compare written bytes, one reads
 * back what was written, and the rest feed the reader bytes made by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Log.h"
#include "src/net/PacketFrame.h"
#include "tests/net/MemoryStream.h"

namespace {

// The data counts 0 to 250 and starts again, so bytes shifted by 256 or 4096 places would not
// match.
WorldPacket packetOfSize(uint16_t opcode, size_t dataSize) {
    WorldPacket packet(opcode, dataSize);
    for (size_t i = 0; i < dataSize; ++i) packet.WriteByte(double(i % 251));
    return packet;
}

// n must not exceed the bytes in the stream.
std::vector<uint8_t> headerOf(const MemoryStream& stream, size_t n) {
    return std::vector<uint8_t>(stream.bytes.begin(), stream.bytes.begin() + n);
}

TEST(PacketFrameTest, HeaderFormsAtTheirBoundary) {
    MemoryStream empty;
    ASSERT_TRUE(SendFrame(empty, WorldPacket(0x1234, 0)));
    EXPECT_EQ(empty.bytes, (std::vector<uint8_t>{0x02, 0x12, 0x34}));
    // Without data the header is the only send; with data a second one follows.
    EXPECT_EQ(empty.sendCalls, 1);

    MemoryStream shortForm;
    ASSERT_TRUE(SendFrame(shortForm, packetOfSize(0x0102, 252)));
    // 252 + 2 = 254 is the largest one-byte length, because 255 is the mark of the long form.
    EXPECT_EQ(headerOf(shortForm, 3), (std::vector<uint8_t>{254, 0x01, 0x02}));
    EXPECT_EQ(shortForm.bytes.size(), 3u + 252u);
    EXPECT_EQ(shortForm.sendCalls, 2);

    MemoryStream longForm;
    ASSERT_TRUE(SendFrame(longForm, packetOfSize(0x0102, 253)));
    // 253 + 2 = 255 would look like that mark, so it is written as 0xFF followed by 00 00 00 FF.
    EXPECT_EQ(headerOf(longForm, 7), (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0x00, 0xFF, 0x01, 0x02}));
    EXPECT_EQ(longForm.bytes.size(), 7u + 253u);

    MemoryStream largest;
    ASSERT_TRUE(SendFrame(largest, packetOfSize(7, kMaxFrameDataSize)));
    // 65533 + 2 = 65535, the largest value the two low length bytes can hold.
    EXPECT_EQ(headerOf(largest, 5), (std::vector<uint8_t>{0xFF, 0x00, 0x00, 0xFF, 0xFF}));
}

TEST(PacketFrameTest, TooLongPacketIsRefusedWithALogLine) {
    engine::LogRecorder log;
    MemoryStream stream;
    EXPECT_FALSE(SendFrame(stream, packetOfSize(7, kMaxFrameDataSize + 1)));
    // The refusal must come before the header is written, or the peer would wait for data that
    // never follows.
    EXPECT_TRUE(stream.bytes.empty());
    EXPECT_TRUE(log.contains("65534 data bytes"));
}

TEST(PacketFrameTest, FramesRoundTripBackToBack) {
    MemoryStream stream;
    const size_t sizes[] = {0, 1, 252, 253, 4096, kMaxFrameDataSize};
    // The size doubles as the opcode, so a frame read out of order shows at once.
    for (size_t size : sizes) ASSERT_TRUE(SendFrame(stream, packetOfSize(uint16_t(size), size)));
    for (size_t size : sizes) {
        std::unique_ptr<WorldPacket> packet = ReadFrame(stream);
        ASSERT_TRUE(packet) << size;
        EXPECT_EQ(packet->GetOpcode(), uint16_t(size));
        EXPECT_EQ(packet->size(), size);
        EXPECT_EQ(packet->rPos(), 0u);
        EXPECT_EQ(packet->wPos(), size);
        EXPECT_TRUE(std::equal(packet->contents(), packet->contents() + size, packetOfSize(0, size).contents()));
    }
    EXPECT_FALSE(ReadFrame(stream));
}

TEST(PacketFrameTest, ReaderUsesLowLengthBytesAndAcceptsLongFormForSmallLengths) {
    MemoryStream stream;
    // The first length is 12 34 00 03, of which only 00 03 counts: opcode 9 and one data byte, AB.
    // The second is 2 in long form: opcode 10 and no data.
    stream.bytes = {0xFF, 0x12, 0x34, 0x00, 0x03, 0x00, 0x09, 0xAB, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x00, 0x0A};
    std::unique_ptr<WorldPacket> first = ReadFrame(stream);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->GetOpcode(), 9);
    ASSERT_EQ(first->size(), 1u);
    EXPECT_EQ(first->contents()[0], 0xAB);
    std::unique_ptr<WorldPacket> second = ReadFrame(stream);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetOpcode(), 10);
    EXPECT_EQ(second->size(), 0u);
}

TEST(PacketFrameTest, BrokenStreamsGiveNoPacket) {
    const std::vector<std::vector<uint8_t>> broken = {
        {},                                          // nothing
        {0x05},                                      // header cut after the length
        {0x05, 0x00},                                // header cut inside the opcode
        {0x05, 0x00, 0x01, 0xAA, 0xBB},              // data cut: 3 announced, 2 present
        {0xFF, 0x00, 0x00},                          // long header cut
        {0xFF, 0x00, 0x00, 0x01, 0x00, 0x00},        // long header cut before the opcode's last byte
        {0x00, 0x00, 0x01},                          // length 0
        {0x01, 0x00, 0x01, 0xAA},                    // length 1
        {0xFF, 0x00, 0x07, 0x00, 0x01, 0x00, 0x01},  // long form, low length bytes say 1
    };
    engine::LogRecorder log;
    for (const std::vector<uint8_t>& bytes : broken) {
        MemoryStream stream;
        stream.bytes = bytes;
        EXPECT_FALSE(ReadFrame(stream)) << bytes.size();
    }
    // The three are the lengths 0, 1 and the long form's 1; streams that are merely cut short log
    // nothing.
    EXPECT_EQ(log.lines().size(), 3u);  // one line for each impossible length
}

}  // namespace
