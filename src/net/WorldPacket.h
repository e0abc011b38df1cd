#pragma once

#include <cstdint>
#include <string>

#include "src/net/ByteBuffer.h"

// One message of the game protocol: an opcode and the data of a ByteBuffer.
//
// The operations in upper camel case are the ones scripts use. Numbers from scripts arrive as
// doubles and become field values by the rules of ScriptNumber.h: the unsigned writers saturate
// (negative numbers give 0), the signed writers (WriteByte, WriteShort, WriteInt and their Put
// forms) store a negative number's two's complement. Integer readers return the stored bits as
// an unsigned number.
class WorldPacket : public ByteBuffer {
public:
    WorldPacket();  // opcode 0, capacity 4096
    explicit WorldPacket(size_t reserve);
    WorldPacket(uint16_t opcode, size_t reserve);
    WorldPacket(const WorldPacket&) = default;
    WorldPacket& operator=(const WorldPacket&) = default;

    // Empties the data (capacity kept), sets the opcode and resets both positions.
    void Initialize(double opcode);
    void SetOpcode(double opcode);
    uint16_t GetOpcode() const { return m_opcode; }
    uint32_t rPos() const { return rpos(); }
    uint32_t wPos() const { return wpos(); }

    void WriteByte(double value);
    void WriteShort(double value);
    void WriteUShort(double value);
    void WriteInt(double value);
    void WriteUInt(double value);
    void WriteFloat(double value);
    // A 16-bit length (the view's length modulo 65536) and that many bytes.
    void WriteBinary(const LuaString& bytes);
    // A 16-bit length (the given length cut to 16 bits) and that many bytes from the pointer.
    void AppendBinary(const void* bytes, double length);
    // The view's bytes with no length prefix.
    void WriteBuff(const LuaString& bytes);
    // The other packet's whole data with no header.
    void AppendPacketData(const WorldPacket& other);
    // The nested layout: u32 (inner size + 2), u16 inner opcode, the inner data.
    void AppendPacket(const WorldPacket& inner);

    // Overwrite at an absolute position of the data; the positions do not move. A position whose
    // field would not lie inside the data writes nothing and logs a line.
    void PutByte(double position, double value);
    void PutShort(double position, double value);
    void PutUShort(double position, double value);
    void PutInt(double position, double value);
    void PutUInt(double position, double value);
    void PutFloat(double position, double value);

    uint32_t ReadByte();
    bool ReadBool();
    uint32_t ReadShort();
    uint32_t ReadUShort();
    uint32_t ReadInt();
    uint32_t ReadUInt();
    float ReadFloat();
    // An extracted string up to its first zero byte.
    std::string ReadString();
    // An extracted string with all its bytes.
    std::string ReadBinaryEx();
    // Reads a 16-bit length and that many bytes, copying at most `size` of them to `destination`;
    // the read position advances past the whole string whatever the size.
    void UnsafeReadBinary(void* destination, double size);
    // A view of the whole data, whatever the read position.
    LuaString ReadStorage() const;
    // Reads a nested packet into target. A size field below 2 or above 10 MiB - 1 is consumed and
    // the target left as it was.
    void ReadPacket(WorldPacket& target);

private:
    uint16_t m_opcode = 0;
};
