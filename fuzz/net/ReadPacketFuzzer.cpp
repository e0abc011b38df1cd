// Arbitrary bytes as a packet's data holding nested packets, read the way scripts read them.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "src/net/WorldPacket.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldPacket outer(1, size);
    outer.append(data, size);
    // A few nested reads: each may announce up to 10 MiB.
    for (int i = 0; i < 3 && outer.rPos() < outer.size(); ++i) {
        WorldPacket inner;
        outer.ReadPacket(inner);
        char small[8];
        inner.UnsafeReadBinary(small, sizeof small);
        inner.ReadString();
        inner.ReadBinaryEx();
        inner.ReadUInt();
        inner.ReadFloat();
        const LuaString view = inner.ReadBinary();
        if (view.len > 65535) __builtin_trap();
        WorldPacket copy;
        copy.AppendPacket(inner);
        copy.ReadPacket(copy);
        if (copy.size() != inner.size() || std::memcmp(copy.contents(), inner.contents(), inner.size()) != 0)
            __builtin_trap();
    }
    return 0;
}
