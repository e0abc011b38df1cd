/*
 * Computes three variants of one running hash. They start at 0, weight each hashed byte by its
 * 1-based position in HashStep and finally XOR in kHashSeed, so an empty or null string gives the
 * seed itself. CC_StringLowerHash folds ASCII case before the step, and CC_GetFileNameHash also
 * normalises separators.
 */
#include "src/storage/base/CCHash.h"

#include <cstddef>

namespace {

constexpr unsigned int kHashSeed = 0x12345678u;
constexpr unsigned int kHashModulus = 0x8000000Bu;
constexpr size_t kMaxHashedName = 1023;

// One step over the running value: add the weighted byte, fold once, multiply by -17.
inline unsigned int HashStep(unsigned int h, unsigned char c, unsigned int i) {
    unsigned int t = h + static_cast<unsigned int>(c) * i;
    // One subtraction is enough: the largest 32-bit value minus 0x8000000B is 0x7FFFFFF4, already
    // below the modulus.
    if (t >= kHashModulus) t -= kHashModulus;
    return t * 0xFFFFFFEFu;
}

inline unsigned char ToLower(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

unsigned int CC_StringHash(const char* text) {
    unsigned int h = 0;
    unsigned int i = 1;
    for (const char* p = text; p && *p; ++p, ++i) h = HashStep(h, static_cast<unsigned char>(*p), i);
    // For "a", 97 * 1 times -17 wraps to 0xFFFFF98F, and the XOR gives 0xEDCBAFF7.
    return h ^ kHashSeed;
}

unsigned int CC_StringLowerHash(const char* text) {
    unsigned int h = 0;
    unsigned int i = 1;
    for (const char* p = text; p && *p; ++p, ++i) h = HashStep(h, ToLower(static_cast<unsigned char>(*p)), i);
    return h ^ kHashSeed;
}

unsigned int CC_GetFileNameHash(const char* name) {
    unsigned int h = 0;
    if (!name) return kHashSeed;
    size_t pos = 0;
    if (name[0] == '.' && (name[1] == '/' || name[1] == '\\')) pos = 2;
    const size_t start = pos;
    unsigned int i = 1;
    unsigned char lastHashed = 0;
    for (; pos < kMaxHashedName && name[pos]; ++pos) {
        unsigned char c = ToLower(static_cast<unsigned char>(name[pos]));
        if (c == '/') c = '\\';
        if (c == '\\' && (pos == start || lastHashed == '\\')) continue;
        h = HashStep(h, c, i++);
        lastHashed = c;
    }
    return h ^ kHashSeed;
}
