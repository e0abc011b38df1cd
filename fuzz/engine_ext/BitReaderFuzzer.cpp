// Reads arbitrary bytes with both bit readers through the same mix of fields (chosen by the first
// bytes) and stops at the first value, result or position on which they differ.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/engine_ext/BitReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t opCount = data[0] % 32;
    if (size < 1 + opCount) return 0;
    const uint8_t* ops = data + 1;
    const unsigned char* body = data + 1 + opCount;
    const size_t bodySize = size - 1 - opCount;
    LiteralBitReader literal(body, bodySize);
    FastBitReader fast(body, bodySize);
    for (size_t i = 0; i < opCount; ++i) {
        bool same = true;
        switch (ops[i] % 4) {
            case 0: {
                int a = 0, b = 0;
                same = literal.LoadInt(a) == fast.LoadInt(b) && a == b;
                break;
            }
            case 1: {
                float a = 0, b = 0;
                same = literal.LoadFloat(a) == fast.LoadFloat(b) && a == b;
                break;
            }
            case 2: {
                std::string a, b;
                same = literal.LoadStringEx(a) == fast.LoadStringEx(b) && a == b;
                break;
            }
            default: {
                bool a = false, b = false;
                same = literal.LoadBool(a) == fast.LoadBool(b) && a == b;
            }
        }
        if (!same || literal.GetPosition() != fast.GetPosition() || literal.GetPosition() > bodySize) abort();
    }
    return 0;
}
