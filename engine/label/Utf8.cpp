/*
 * Decodes one sequence at a time: decodeUtf8 steps by the length decodeOne reports, which is at
 * least 1, so the loop ends on broken input too.
 */
#include "engine/label/Utf8.h"

namespace engine {

namespace {

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Decodes the sequence starting at text[at]; stores its length in `length` (1 for a broken one).
char32_t decodeOne(const std::string& text, size_t at, size_t& length) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    // Stays 1 on each failing return, so the bytes after a bad lead are examined again on their
    // own.
    length = 1;
    if (lead < 0x80) return lead;
    size_t needed = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // C0 and C1 could only begin overlong forms, so they fall through to the replacement
    // character.
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return kReplacementCharacter;
    }
    // The subtraction cannot wrap, because the caller keeps at below the text's size.
    if (text.size() - at - 1 < needed) return kReplacementCharacter;
    for (size_t i = 1; i <= needed; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + i]);
        if (!isContinuation(next)) return kReplacementCharacter;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum catches overlong forms the lead byte does not reveal, such as E0 80 80.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacementCharacter;
    length = needed + 1;
    return value;
}

}  // namespace

std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        size_t length = 1;
        out.push_back(decodeOne(text, at, length));
        at += length;
    }
    return out;
}

}  // namespace engine
