/*
 * Checks the byte layout and the position rules of WorldPacket, mostly by writing values and
 * comparing the stored bytes. Numbers are stored little-endian, strings carry a 16-bit length, and
 * a nested packet carries a 32-bit size that covers its 16-bit opcode and its data. Writes move
 * the write position and reads move a separate read position, so one packet can be filled and then
 * read back. Reads that run past the end give zeros and still advance, which lets the tests follow
 * the position through short data.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/base/Log.h"
#include "src/net/WorldPacket.h"

namespace {

// Copies the whole storage from its start, whatever has already been read.
std::vector<uint8_t> bytesOf(const ByteBuffer& buffer) {
    return std::vector<uint8_t>(buffer.contents(), buffer.contents() + buffer.size());
}

struct WriterCase {
    const char* name;
    // The listed writers take a double, whatever they store, so one table can hold them all.
    void (WorldPacket::*writer)(double);
    double value;
    std::vector<uint8_t> stored;
};

TEST(WorldPacketTest, WritersConvertScriptNumbers) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // WriteShort and WriteByte keep the low bits: 70000 is 0x11170, so 0x1170 is stored as 70 11,
    // and 300 is 0x12C, leaving 2C. The unsigned short and int writers turn negatives into 0, and
    // WriteUInt stops at its maximum. WriteInt stops at -2^31. Fractions are cut toward zero, and
    // NaN gives 0 in both 32-bit integer writers.
    const WriterCase cases[] = {
        {"WriteShort -1 two's complement", &WorldPacket::WriteShort, -1, {0xFF, 0xFF}},
        {"WriteShort 70000 cut", &WorldPacket::WriteShort, 70000, {0x70, 0x11}},
        {"WriteShort -70000", &WorldPacket::WriteShort, -70000, {0x90, 0xEE}},
        {"WriteUShort -1 saturates", &WorldPacket::WriteUShort, -1, {0x00, 0x00}},
        {"WriteByte -2", &WorldPacket::WriteByte, -2, {0xFE}},
        {"WriteByte 300", &WorldPacket::WriteByte, 300, {0x2C}},
        {"WriteInt -1", &WorldPacket::WriteInt, -1, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"WriteInt -1.9 cut toward zero", &WorldPacket::WriteInt, -1.9, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"WriteInt below -2^31 stays", &WorldPacket::WriteInt, -1e12, {0x00, 0x00, 0x00, 0x80}},
        {"WriteInt NaN", &WorldPacket::WriteInt, nan, {0, 0, 0, 0}},
        {"WriteUInt 2^32 saturates", &WorldPacket::WriteUInt, 4294967296.0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"WriteUInt -5", &WorldPacket::WriteUInt, -5, {0, 0, 0, 0}},
        {"WriteUInt 2.99", &WorldPacket::WriteUInt, 2.99, {2, 0, 0, 0}},
        {"WriteUInt NaN", &WorldPacket::WriteUInt, nan, {0, 0, 0, 0}},
        {"WriteFloat 1.5", &WorldPacket::WriteFloat, 1.5, {0x00, 0x00, 0xC0, 0x3F}},
    };
    for (const WriterCase& c : cases) {
        WorldPacket packet;
        (packet.*c.writer)(c.value);
        EXPECT_EQ(bytesOf(packet), c.stored) << c.name;
        EXPECT_EQ(packet.wPos(), c.stored.size()) << c.name;
    }
}

TEST(WorldPacketTest, ReadersReturnStoredBitsAndPastTheEndReadsZero) {
    WorldPacket packet;
    packet.WriteShort(-1);
    packet.WriteBool(true);
    packet.WriteByte(7);
    // The reader does not extend the sign: -1 was stored as FF FF and comes back as 65535.
    EXPECT_EQ(packet.ReadShort(), 65535u);
    EXPECT_TRUE(packet.ReadBool());
    EXPECT_EQ(packet.rPos(), 3u);

    // One byte left: a 4-byte read gives 0 and still moves the read position by 4.
    EXPECT_EQ(packet.ReadInt(), 0u);
    EXPECT_EQ(packet.rPos(), 7u);
    EXPECT_EQ(packet.ReadFloat(), 0.0f);
    EXPECT_FALSE(packet.ReadBool());
    EXPECT_EQ(packet.ReadString(), "");
    // From 7, the float adds 4, the bool 1 and the string's length field 2, which makes 14. The
    // length itself reads as 0, so no text follows.
    EXPECT_EQ(packet.rPos(), 14u);

    WorldPacket same;
    same.WriteShort(-1);
    EXPECT_EQ(same.ReadUShort(), 65535u);

    WorldPacket threeLeft;
    threeLeft.WriteByte(1);
    threeLeft.WriteByte(2);
    threeLeft.WriteByte(3);
    // The three bytes present are not used for a partial value: the result is 0 and not 0x030201.
    EXPECT_EQ(threeLeft.ReadInt(), 0u);
    EXPECT_EQ(threeLeft.rPos(), 4u);
}

TEST(WorldPacketTest, StringsAndBinaries) {
    WorldPacket packet;
    packet.WriteString("ab\0cd");  // a C text ends at its first zero byte
    packet.WriteString(nullptr);
    const char blob[] = {'x', '\0', 'y'};
    packet.WriteBinary(LuaString{blob, 3});
    packet.WriteBinary(LuaString{blob, 3});
    // 65538 cut to 16 bits is 2, so only the first two bytes of the blob are stored and nothing is
    // read beyond it.
    packet.AppendBinary(blob, 65536 + 2);  // the length is cut to 16 bits
    // WriteBuff adds the bytes without a length in front.
    packet.WriteBuff(LuaString{"zz", 2});
    EXPECT_EQ(bytesOf(packet), (std::vector<uint8_t>{2, 0, 'a', 'b', 0,   0, 3, 0,   'x', 0,   'y',
                                                     3, 0, 'x', 0,   'y', 2, 0, 'x', 0,   'z', 'z'}));

    EXPECT_EQ(packet.ReadString(), "ab");
    EXPECT_EQ(packet.ReadString(), "");
    // The text stops at the zero byte inside the blob, yet all three stored bytes are consumed;
    // otherwise the next read would start at the wrong place.
    EXPECT_EQ(packet.ReadString(), "x");
    EXPECT_EQ(packet.ReadBinaryEx(), std::string("x\0y", 3));
    const LuaString scratch = packet.ReadBinary();
    EXPECT_EQ(std::string(scratch.str, scratch.len), std::string("x\0", 2));

    // Gives the whole storage, including what was already read, and points into the packet instead
    // of at a copy.
    const LuaString storage = packet.ReadStorage();
    EXPECT_EQ(storage.len, packet.size());
    EXPECT_EQ(static_cast<const void*>(storage.str), static_cast<const void*>(packet.contents()));
}

// A script may append a packet to itself; growing the storage must not read the bytes from where they were.
TEST(WorldPacketTest, APacketAppendedToItselfKeepsItsBytes) {
    WorldPacket packet(0x0102, 16);
    packet.WriteBuff(LuaString{"abc", 3});
    packet.AppendPacketData(packet);
    EXPECT_EQ(bytesOf(packet), (std::vector<uint8_t>{'a', 'b', 'c', 'a', 'b', 'c'}));
    packet.AppendPacket(packet);
    // The nested size is 8: two bytes of opcode 0x0102 plus the six data bytes present before the
    // append.
    EXPECT_EQ(bytesOf(packet),
              (std::vector<uint8_t>{'a', 'b', 'c', 'a', 'b', 'c', 8, 0, 0, 0, 2, 1, 'a', 'b', 'c', 'a', 'b', 'c'}));
}

// Five bytes are announced and one is present. The result has the announced length but does not
// contain the 'a', and the position goes to 2 + 5 = 7.
TEST(WorldPacketTest, ShortStringIsZeroFilledAndPositionAdvances) {
    WorldPacket packet;
    packet.WriteUShort(5);
    packet.WriteByte('a');
    EXPECT_EQ(packet.ReadBinaryEx(), std::string(5, '\0'));
    EXPECT_EQ(packet.rPos(), 7u);
}

TEST(WorldPacketTest, UnsafeReadBinaryCopiesAtMostTheGivenSize) {
    WorldPacket packet;
    packet.WriteString("abcdef");
    packet.WriteByte(9);
    char destination[8];
    std::memset(destination, '-', sizeof destination);
    packet.UnsafeReadBinary(destination, 3);
    EXPECT_EQ(std::string(destination, 8), "abc-----");
    EXPECT_EQ(packet.rPos(), 8u);  // past the whole string
    EXPECT_EQ(packet.ReadByte(), 9u);
}

TEST(WorldPacketTest, PutOverwritesInsideTheDataOnly) {
    WorldPacket packet;
    packet.WriteUInt(0);
    // Covers bytes 1 and 2 only. The write position stays at the end, so a Put never lengthens the
    // packet here.
    packet.PutShort(1, -1);
    packet.PutByte(0, 0x41);
    EXPECT_EQ(bytesOf(packet), (std::vector<uint8_t>{0x41, 0xFF, 0xFF, 0x00}));
    EXPECT_EQ(packet.wPos(), 4u);

    engine::LogRecorder log;
    packet.PutUInt(1, 0x01020304);  // 1 + 4 > 4
    packet.PutFloat(-1, 2.0);       // position -1 becomes 0 by the unsigned rule
    // The position saturates at 4294967295, which is outside the data, so nothing is written. This
    // and the PutUInt above account for the two log lines. The float 2.0 is stored as 00 00 00 40
    // at position 0.
    packet.PutUShort(4294967296.0, 1);
    EXPECT_EQ(bytesOf(packet), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x40}));
    EXPECT_EQ(log.lines().size(), 2u);
}

TEST(WorldPacketTest, InitializeKeepsCapacityAndCopyKeepsEverything) {
    WorldPacket packet(0x1234, 64);
    packet.WriteUInt(7);
    packet.ReadByte();
    WorldPacket copy(packet);
    EXPECT_EQ(copy.GetOpcode(), 0x1234);
    EXPECT_EQ(copy.rPos(), 1u);
    EXPECT_EQ(copy.wPos(), 4u);
    EXPECT_EQ(bytesOf(copy), bytesOf(packet));

    // The opcode is cut to 16 bits, 70000 - 65536 = 4464, while SetOpcode below turns a negative
    // into 0.
    packet.Initialize(70000);
    EXPECT_EQ(packet.GetOpcode(), 4464);
    EXPECT_EQ(packet.size(), 0u);
    EXPECT_EQ(packet.rPos(), 0u);
    EXPECT_EQ(packet.wPos(), 0u);
    packet.SetOpcode(-3);
    EXPECT_EQ(packet.GetOpcode(), 0);
}

// The inner packet holds four bytes, so its size field is 6. An empty packet still has size 2 for
// its opcode. Reading replaces the target's earlier content, as the second read into the same
// target shows.
TEST(WorldPacketTest, NestedPacketsRoundTrip) {
    WorldPacket inner(0x0203, 16);
    inner.WriteString("hi");
    WorldPacket outer(9, 64);
    outer.WriteByte(1);
    outer.AppendPacket(inner);
    outer.AppendPacket(WorldPacket(0x55, 0));
    EXPECT_EQ(bytesOf(outer), (std::vector<uint8_t>{1, 6, 0, 0, 0, 0x03, 0x02, 2, 0, 'h', 'i', 2, 0, 0, 0, 0x55, 0}));

    outer.ReadByte();
    WorldPacket target;
    outer.ReadPacket(target);
    EXPECT_EQ(target.GetOpcode(), 0x0203);
    EXPECT_EQ(bytesOf(target), bytesOf(inner));
    EXPECT_EQ(target.wPos(), 4u);
    EXPECT_EQ(target.ReadString(), "hi");
    outer.ReadPacket(target);
    EXPECT_EQ(target.GetOpcode(), 0x55);
    EXPECT_EQ(target.size(), 0u);

    WorldPacket data(1, 8);
    data.WriteUShort(0xBEEF);
    WorldPacket joined;
    joined.AppendPacketData(data);
    joined.AppendPacketData(data);
    EXPECT_EQ(bytesOf(joined), (std::vector<uint8_t>{0xEF, 0xBE, 0xEF, 0xBE}));
}

TEST(WorldPacketTest, NestedPacketWithBadSizeLeavesTargetAlone) {
    // Sizes 0 and 1 cannot hold even the opcode, and 0x00A00000 is far more than is present. Only
    // the four size bytes are consumed, and the target keeps its opcode and its byte.
    for (double announced : {0.0, 1.0, double(0x00A00000)}) {
        WorldPacket outer;
        outer.WriteUInt(announced);
        outer.WriteUShort(0x77);
        WorldPacket target(5, 8);
        target.WriteByte(1);
        outer.ReadPacket(target);
        EXPECT_EQ(outer.rPos(), 4u) << announced;
        EXPECT_EQ(target.GetOpcode(), 5) << announced;
        EXPECT_EQ(target.size(), 1u) << announced;
    }
}

TEST(WorldPacketTest, NestedPacketShortDataIsZeroFilledAndSelfTargetWorks) {
    WorldPacket outer;
    outer.WriteUInt(6);
    outer.WriteUShort(0x31);
    outer.WriteByte(0xAA);  // 4 announced, 1 present: a short read gives only zeros
    WorldPacket target;
    outer.ReadPacket(target);
    EXPECT_EQ(bytesOf(target), (std::vector<uint8_t>{0, 0, 0, 0}));
    // Four size bytes, two opcode bytes and the four announced data bytes make 10, although only
    // seven were stored.
    EXPECT_EQ(outer.rPos(), 10u);

    WorldPacket self;
    self.WriteUInt(4);
    self.WriteUShort(0x42);
    self.WriteUShort(0x0102);
    // Source and target are the same object, so the nested data must be taken out before the
    // target's storage is replaced.
    self.ReadPacket(self);
    EXPECT_EQ(self.GetOpcode(), 0x42);
    EXPECT_EQ(bytesOf(self), (std::vector<uint8_t>{0x02, 0x01}));
}

}  // namespace
