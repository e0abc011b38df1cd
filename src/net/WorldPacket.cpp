/*
 * Builds and reads packet data by turning script doubles into bit patterns and passing them, with
 * a width in bytes, to the little-endian primitives of ByteBuffer. Writers append, the Put methods
 * overwrite at a given position, and the readers consume from the read position, so fields must be
 * read in the order they were written. Strings carry a 16-bit length, and whole packets nest
 * through AppendPacket() and ReadPacket(), which must agree on the header layout.
 */
#include "src/net/WorldPacket.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "src/net/ScriptNumber.h"

namespace {

// The largest inner data size a nested packet may announce: 10 MiB - 3 bytes.
const uint32_t kMaxNestedDataSize = 0x9FFFFD;

// Narrows to single precision first, then copies the bits unchanged: 1.0 gives 0x3F800000.
uint32_t floatBits(double value) {
    const float f = float(value);
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

}  // namespace

WorldPacket::WorldPacket() : WorldPacket(0, 4096) {}

WorldPacket::WorldPacket(size_t reserve) : WorldPacket(0, reserve) {}

WorldPacket::WorldPacket(uint16_t opcode, size_t reserve) : ByteBuffer(reserve), m_opcode(opcode) {}

void WorldPacket::Initialize(double opcode) {
    clear();
    SetOpcode(opcode);
}

// Saturates to 32 bits, then keeps the low 16: 65537 becomes opcode 1, and -1 becomes 0.
void WorldPacket::SetOpcode(double opcode) {
    m_opcode = uint16_t(ScriptToUInt32(opcode));
}

void WorldPacket::WriteByte(double value) {
    appendLE(ScriptToSignedBits(value), 1);
}
void WorldPacket::WriteShort(double value) {
    appendLE(ScriptToSignedBits(value), 2);
}
void WorldPacket::WriteUShort(double value) {
    appendLE(ScriptToUInt32(value), 2);
}
void WorldPacket::WriteInt(double value) {
    appendLE(ScriptToSignedBits(value), 4);
}
void WorldPacket::WriteUInt(double value) {
    appendLE(ScriptToUInt32(value), 4);
}
void WorldPacket::WriteFloat(double value) {
    appendLE(floatBits(value), 4);
}

void WorldPacket::WriteBinary(const LuaString& bytes) {
    // Prefix and copied bytes use the same cut length, so a reader stays aligned: 70000 bytes
    // store 4464, and 65536 store an empty string.
    const uint32_t length = bytes.len % 65536;
    appendLE(length, 2);
    append(bytes.str, length);
}

void WorldPacket::AppendBinary(const void* bytes, double length) {
    // The number rule comes before the cut, so -5 gives 0 and 65537 gives 1, while 5000000000
    // saturates first and gives 65535.
    const uint32_t cut = ScriptToUInt32(length) & 0xFFFF;
    appendLE(cut, 2);
    append(bytes, cut);
}

void WorldPacket::WriteBuff(const LuaString& bytes) {
    append(bytes.str, bytes.len);
}

void WorldPacket::AppendPacketData(const WorldPacket& other) {
    append(other.contents(), other.size());
}

void WorldPacket::AppendPacket(const WorldPacket& inner) {
    if (&inner == this) {
        // A packet nested in itself: its bytes as they were before the header below was written.
        const WorldPacket copy(inner);
        AppendPacket(copy);
        return;
    }
    // The size counts the 2 opcode bytes but not itself: 10 data bytes announce 12.
    appendLE(uint32_t(inner.size() + 2), 4);
    appendLE(inner.GetOpcode(), 2);
    append(inner.contents(), inner.size());
}

// The position follows the unsigned rule in all Put methods: 2.9 means 2, and a negative position
// means 0, the first byte.
void WorldPacket::PutByte(double position, double value) {
    putLE(ScriptToUInt32(position), ScriptToSignedBits(value), 1);
}
void WorldPacket::PutShort(double position, double value) {
    putLE(ScriptToUInt32(position), ScriptToSignedBits(value), 2);
}
void WorldPacket::PutUShort(double position, double value) {
    putLE(ScriptToUInt32(position), ScriptToUInt32(value), 2);
}
void WorldPacket::PutInt(double position, double value) {
    putLE(ScriptToUInt32(position), ScriptToSignedBits(value), 4);
}
void WorldPacket::PutUInt(double position, double value) {
    putLE(ScriptToUInt32(position), ScriptToUInt32(value), 4);
}
void WorldPacket::PutFloat(double position, double value) {
    putLE(ScriptToUInt32(position), floatBits(value), 4);
}

uint32_t WorldPacket::ReadByte() {
    return readLE(1);
}
bool WorldPacket::ReadBool() {
    return readLE(1) != 0;
}
// No sign extension: -1 stored by WriteShort comes back as 65535.
uint32_t WorldPacket::ReadShort() {
    return readLE(2);
}
uint32_t WorldPacket::ReadUShort() {
    return readLE(2);
}
uint32_t WorldPacket::ReadInt() {
    return readLE(4);
}
uint32_t WorldPacket::ReadUInt() {
    return readLE(4);
}

float WorldPacket::ReadFloat() {
    const uint32_t bits = readLE(4);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::string WorldPacket::ReadString() {
    std::string text;
    *this >> text;
    // Cuts only the extracted copy, so the read position is not affected by a zero byte inside the
    // string.
    text.resize(std::strlen(text.c_str()));
    return text;
}

std::string WorldPacket::ReadBinaryEx() {
    std::string bytes;
    *this >> bytes;
    return bytes;
}

void WorldPacket::UnsafeReadBinary(void* destination, double size) {
    const uint32_t length = readLE(2);
    const uint32_t copied = std::min(length, ScriptToUInt32(size));
    read(destination, copied);
    // Skips what did not fit, so the next field is read correctly: with a length of 10 and a size
    // of 4, 4 bytes are copied and 6 skipped.
    skip(length - copied);
}

// Points into the packet's own bytes without copying, so the view must not be used after the
// packet is changed or destroyed.
LuaString WorldPacket::ReadStorage() const {
    return LuaString{reinterpret_cast<const char*>(contents()), uint32_t(size())};
}

void WorldPacket::ReadPacket(WorldPacket& target) {
    const uint32_t announced = readLE(4);
    // A size of 0 or 1 wraps round to a huge number, so the single comparison below rejects sizes
    // that are too small as well as too large.
    const uint32_t dataSize = announced - 2;
    if (dataSize > kMaxNestedDataSize) return;
    const uint16_t opcode = uint16_t(readLE(2));
    // Read before the target is emptied: the target may be this packet.
    std::vector<uint8_t> data(dataSize);
    read(data.data(), dataSize);
    target.clear();
    target.m_opcode = opcode;
    target.append(data.data(), dataSize);
}
