/*
 * Builds the header that goes out ahead of a packet's data and rejects received lengths that no
 * frame can have.
 */
#include "src/net/PacketFrame.h"

#include <unistd.h>

#include "src/common/Log.h"

unsigned BuildFrameHeader(const WorldPacket& packet, uint8_t header[7]) {
    if (packet.size() > kMaxFrameDataSize) {
        log_core(LOGLEVEL_ERROR, STDERR_FILENO, 0, "packet %u not sent: %zu data bytes, at most %u fit in a frame",
                 packet.GetOpcode(), packet.size(), kMaxFrameDataSize);
        return 0;
    }
    const uint32_t length = uint32_t(packet.size()) + 2;
    const uint16_t opcode = packet.GetOpcode();
    // 252 data bytes give length 254 and the short form; 253 give 255, which is the long form's
    // marker and so needs seven bytes.
    if (length <= 254) {
        header[0] = uint8_t(length);
        header[1] = uint8_t(opcode >> 8);
        header[2] = uint8_t(opcode);
        return 3;
    }
    header[0] = 0xFF;
    header[1] = 0;
    header[2] = 0;
    header[3] = uint8_t(length >> 8);
    header[4] = uint8_t(length);
    header[5] = uint8_t(opcode >> 8);
    header[6] = uint8_t(opcode);
    return 7;
}

bool IsValidFrameLength(uint32_t length) {
    // ReadFrame subtracts 2 from the length, and a 1 would wrap to a huge unsigned size.
    if (length >= 2) return true;
    log_core(LOGLEVEL_ERROR, STDERR_FILENO, 0, "received a frame with the impossible length %u", length);
    return false;
}
