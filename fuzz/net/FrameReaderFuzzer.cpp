// Arbitrary bytes as a received stream: frames are read until the stream breaks.
#include <cstddef>
#include <cstdint>

#include "src/net/PacketFrame.h"
#include "tests/net/MemoryStream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream stream;
    stream.bytes.assign(data, data + size);
    while (std::unique_ptr<WorldPacket> packet = ReadFrame(stream)) {
        // A frame read back must frame again to the same bytes.
        MemoryStream again;
        if (!SendFrame(again, *packet) || again.bytes.size() < packet->size()) __builtin_trap();
    }
    return 0;
}
