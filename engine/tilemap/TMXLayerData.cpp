#include "engine/tilemap/TMXLayerData.h"

#include <zlib.h>


namespace engine {

namespace {

// The three high bits of a global id are the horizontal, vertical and diagonal flip flags.
constexpr uint32_t kFlipFlags = 0xE0000000u;

int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool decodeCsv(const std::string& text, size_t count, std::vector<uint32_t>& out) {
    if (count > text.size() / 2 + 1) return false;  // each id takes a digit and a separator
    std::vector<uint32_t> ids;
    ids.reserve(count);
    size_t i = 0;
    const size_t n = text.size();
    while (i < n) {
        while (i < n && (isBlank(text[i]) || text[i] == ',')) ++i;
        if (i == n) break;
        if (!isDigit(text[i])) return false;
        uint64_t value = 0;
        while (i < n && isDigit(text[i])) {
            value = value * 10 + static_cast<uint64_t>(text[i] - '0');
            if (value > 0xFFFFFFFFull) return false;
            ++i;
        }
        if (ids.size() == count) return false;
        ids.push_back(static_cast<uint32_t>(value) & ~kFlipFlags);
    }
    if (ids.size() != count) return false;
    out.swap(ids);
    return true;
}

// Inflates at most `limit` bytes; false when the stream is damaged or holds more or less than that.
bool inflateExactly(const std::vector<unsigned char>& in, int windowBits, size_t limit,
                    std::vector<unsigned char>& out) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    unsigned char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t produced = sizeof(chunk) - stream.avail_out;
        if (out.size() + produced > limit) {
            rc = Z_DATA_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) rc = Z_BUF_ERROR;  // truncated stream
    }
    inflateEnd(&stream);
    return rc == Z_STREAM_END && out.size() == limit;
}

}  // namespace

bool decodeTMXBase64(const std::string& text, std::vector<unsigned char>& out) {
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() / 4 * 3 + 3);
    uint32_t accumulator = 0;
    int bits = 0;
    size_t padding = 0;
    for (unsigned char c : text) {
        if (isBlank(static_cast<char>(c))) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padding > 0) return false;
        accumulator = (accumulator << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<unsigned char>((accumulator >> bits) & 0xFF));
        }
    }
    // Leftover bits must be the zero fill of a final group, matched by its padding when padded.
    if (bits >= 6 || padding > 2 || (padding > 0 && padding != static_cast<size_t>(bits / 2))) return false;
    out.swap(bytes);
    return true;
}

bool decodeTMXLayerData(const std::string& text, const std::string& encoding, const std::string& compression,
                        size_t count, std::vector<uint32_t>& out) {
    if (encoding == "csv") return compression.empty() && decodeCsv(text, count, out);
    if (encoding != "base64") return false;
    std::vector<unsigned char> raw;
    if (!decodeTMXBase64(text, raw)) return false;
    std::vector<unsigned char> plain;
    if (compression.empty()) {
        plain.swap(raw);
    } else if (compression == "zlib" || compression == "gzip") {
        if (count > raw.size() * 1032 / 4 + 64) return false;  // beyond what deflate can expand to
        if (!inflateExactly(raw, compression == "zlib" ? 15 : 16 + 15, count * 4, plain)) return false;
    } else {
        return false;
    }
    if (plain.size() != count * 4) return false;
    std::vector<uint32_t> ids(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* b = &plain[i * 4];
        const uint32_t gid = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                             (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
        ids[i] = gid & ~kFlipFlags;
    }
    out.swap(ids);
    return true;
}

}  // namespace engine
