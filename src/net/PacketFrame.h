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
bool SendFrame(Sink& sink, const WorldPacket& packet) {
    uint8_t header[7];
    const unsigned headerSize = BuildFrameHeader(packet, header);
    if (headerSize == 0 || !sink.send(header, headerSize)) return false;
    return packet.size() == 0 || sink.send(packet.contents(), packet.size());
}

// Reads one frame through source.recv(bytes, n) -> bool (true only when all n bytes arrived).
// Null when a read falls short or the length is impossible; the stream is then broken. A packet
// passed in as `reuse` (one whose reader is done with it) receives the frame in its own storage,
// so a steady stream of frames needs no new heap blocks; without one a new packet is made.
template <class Source>
std::unique_ptr<WorldPacket> ReadFrame(Source& source, std::unique_ptr<WorldPacket> reuse = nullptr) {
    // Every header has at least three bytes: the short form whole, or the long form's first three.
    uint8_t header[7];
    if (!source.recv(header, 3)) return nullptr;
    uint32_t length = header[0];
    const uint8_t* opcodeBytes = header + 1;
    if (header[0] == 0xFF) {
        if (!source.recv(header + 3, 4)) return nullptr;
        length = uint32_t(header[3]) << 8 | header[4];
        opcodeBytes = header + 5;
    }
    if (!IsValidFrameLength(length)) return nullptr;
    const uint16_t opcode = uint16_t(opcodeBytes[0] << 8 | opcodeBytes[1]);
    const uint32_t dataSize = length - 2;
    std::unique_ptr<WorldPacket> packet = reuse ? std::move(reuse) : std::make_unique<WorldPacket>(opcode, dataSize);
    packet->SetOpcode(opcode);
    packet->resize(dataSize);  // only bytes beyond the reused size are cleared, to be overwritten
    if (dataSize > 0 && !source.recv(packet->contents(), dataSize)) return nullptr;
    return packet;
}
