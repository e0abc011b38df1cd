/*
 * Converts bytes to Base64 text and back, three bytes to four characters. Both directions rest on
 * kAlphabet: the encoder indexes it, and the decoder uses kValues, the reverse table built from it
 * at compile time.
 */
#include "engine/base/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each byte's 6-bit value, or 64 for a byte outside the alphabet.
constexpr std::array<unsigned char, 256> makeValues() {
    std::array<unsigned char, 256> values{};
    // 64 is a bit that no 6-bit value has, so a single bit test finds a foreign character, "="
    // included.
    for (auto& v : values) v = 64;
    for (unsigned char i = 0; i < 64; ++i) values[static_cast<unsigned char>(kAlphabet[i])] = i;
    return values;
}

constexpr std::array<unsigned char, 256> kValues = makeValues();

}  // namespace

std::string base64Encode(const unsigned char* data, size_t length) {
    // Rounds up to whole groups and fills them with "=", so padding needs no later step: 4 bytes
    // give (4 + 2) / 3 * 4 = 8 characters, the last two left as "=".
    std::string text((length + 2) / 3 * 4, '=');
    char* out = &text[0];
    size_t i = 0;
    for (; i + 3 <= length; i += 3, out += 4) {
        const unsigned v = (unsigned{data[i]} << 16) | (unsigned{data[i + 1]} << 8) | data[i + 2];
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        out[2] = kAlphabet[(v >> 6) & 63];
        out[3] = kAlphabet[v & 63];
    }
    if (i < length) {
        const unsigned v = (unsigned{data[i]} << 16) | (i + 1 < length ? unsigned{data[i + 1]} << 8 : 0u);
        out[0] = kAlphabet[v >> 18];
        out[1] = kAlphabet[(v >> 12) & 63];
        if (i + 1 < length) out[2] = kAlphabet[(v >> 6) & 63];
    }
    return text;
}

size_t base64Decode(const char* text, size_t length, std::vector<unsigned char>& out) {
    const auto* in = reinterpret_cast<const unsigned char*>(text);
    const size_t start = out.size();
    // Room for the whole groups plus 2 bytes for a partial one, cut to the true size at the end: 7
    // characters reserve 7 / 4 * 3 + 2 = 5 bytes.
    out.resize(start + length / 4 * 3 + 2);
    unsigned char* to = out.data() + start;
    // Whole groups while all four characters are in the alphabet.
    size_t i = 0;
    for (; i + 4 <= length; i += 4) {
        const unsigned a = kValues[in[i]], b = kValues[in[i + 1]], c = kValues[in[i + 2]], d = kValues[in[i + 3]];
        // Nothing of this group has been written yet, so the code below can take its valid
        // beginning.
        if ((a | b | c | d) & 64) break;
        const unsigned v = (a << 18) | (b << 12) | (c << 6) | d;
        to[0] = static_cast<unsigned char>(v >> 16);
        to[1] = static_cast<unsigned char>(v >> 8);
        to[2] = static_cast<unsigned char>(v);
        to += 3;
    }
    // The last characters before the end, a "=" or a foreign character: 2 or 3 of them give 1 or 2 bytes.
    size_t rest = 0;
    while (rest < 3 && i + rest < length && kValues[in[i + rest]] < 64) ++rest;
    // Two characters carry 12 bits, enough for 1 byte, and three carry 18, enough for 2; the spare
    // low bits are dropped.
    if (rest >= 2) {
        const unsigned v = (unsigned{kValues[in[i]]} << 18) | (unsigned{kValues[in[i + 1]]} << 12) |
                           (rest == 3 ? unsigned{kValues[in[i + 2]]} << 6 : 0u);
        *to++ = static_cast<unsigned char>(v >> 16);
        if (rest == 3) *to++ = static_cast<unsigned char>(v >> 8);
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return i + rest;
}

}  // namespace engine
