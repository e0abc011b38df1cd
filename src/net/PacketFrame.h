#pragma once

#include <cstdint>
#include <memory>

#include "src/net/WorldPacket.h"

// How packets travel on the TCP stream: a header with the big-endian length L (data size + 2) and
// opcode, then the data. L up to 254 takes the 3-byte form (L, opcode); from 255 the 7-byte form
// (0xFF, L as 4 big-endian bytes of which the reader uses the low two, opcode).

// The most data a frame can carry: L must fit in 16 bits.
const uint32_t kMaxFrameDataSize = 65533;

// Writes the header for packet into header and returns its length, 3 or 7; 0 (with a log line)
// when the packet's data is too long to be framed.
unsigned BuildFrameHeader(const WorldPacket& packet, uint8_t header[7]);

// L below 2 cannot come from a sender: the stream is broken. Logs a line for such a length.
bool IsValidFrameLength(uint32_t length);

// Sends one frame through sink.send(bytes, n) -> bool: the header in one call and, when there is
// data, the data in a second. False when the packet cannot be framed or a send fails.
template <class Sink>
bool SendFrame(Sink& sink, const WorldPacket& packet)
{
    uint8_t header[7];
    const unsigned headerSize = BuildFrameHeader(packet, header);
    if (headerSize == 0 || !sink.send(header, headerSize))
        return false;
    return packet.size() == 0 || sink.send(packet.contents(), packet.size());
}

// Reads one frame through source.recv(bytes, n) -> bool (true only when all n bytes arrived).
// Null when a read falls short or the length is impossible; the stream is then broken.
template <class Source>
std::unique_ptr<WorldPacket> ReadFrame(Source& source)
{
    uint8_t first;
    if (!source.recv(&first, 1))
        return nullptr;
    uint8_t rest[6];
    uint32_t length = first;
    const uint8_t* opcodeBytes = rest;
    if (first == 0xFF) {
        if (!source.recv(rest, 6))
            return nullptr;
        length = uint32_t(rest[2]) << 8 | rest[3];
        opcodeBytes = rest + 4;
    } else if (!source.recv(rest, 2)) {
        return nullptr;
    }
    if (!IsValidFrameLength(length))
        return nullptr;
    const uint16_t opcode = uint16_t(opcodeBytes[0] << 8 | opcodeBytes[1]);
    const uint32_t dataSize = length - 2;
    auto packet = std::make_unique<WorldPacket>(opcode, dataSize);
    if (dataSize > 0) {
        packet->resize(dataSize);
        if (!source.recv(packet->contents(), dataSize))
            return nullptr;
    }
    return packet;
}
