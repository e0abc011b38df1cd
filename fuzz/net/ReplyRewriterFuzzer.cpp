// A server reply under one of the opcodes the connection manager rewrites for the scripts: the
// first byte picks the opcode, the rest is the payload.
#include <cstddef>
#include <cstdint>

#include "src/net/ScriptReplyRewriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const uint16_t opcodes[] = {2, 4, 8, 11, 13, 52};
    if (size == 0) return 0;
    WorldPacket packet(opcodes[data[0] % 6], size - 1);
    packet.append(data + 1, size - 1);
    c_auth_session_cert stored;
    if (!RewriteForScripts(packet, stored)) __builtin_trap();
    // Read the result the way a script walks it.
    while (packet.rPos() < packet.wPos()) packet.ReadBinaryEx();
    return 0;
}
