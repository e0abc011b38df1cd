#include "engine/tilemap/TMXLayerData.h"

#include <zstd.h>

#include <cstring>
#include <string>

#include "engine/base/Base64.h"
#include "engine/base/Inflate.h"

namespace engine {

namespace {

bool littleEndian() {
    const uint16_t probe = 1;
    unsigned char first;
    std::memcpy(&first, &probe, 1);
    return first == 1;
}

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f';
}

// Ids separated by any run of commas and white space. One pass: digits are accumulated straight
// into the output, which is sized once; the flag bits of all ids are gathered on the way. Away from
// the end of the text an id and its separator are read without bounds checks (an id has at most ten
// digits), since this loop is most of a large map's load time.
bool decodeCsv(const char* text, size_t n, size_t count, std::vector<uint32_t>& out, uint32_t& allBits) {
    if (count > n / 2 + 1) return false;  // each id takes a digit and a separator
    std::vector<uint32_t> ids(count);
    uint32_t* o = ids.data();
    uint32_t* const oEnd = o + count;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    const unsigned char* const end = p + n;
    const unsigned char* const safeEnd = n > 12 ? end - 12 : p;
    uint32_t bits = 0;
    while (p < end) {
        // Runs of one-digit ids ("3,0,1,2,"), the usual content of marker and collision layers:
        // eight bytes give four ids, with one test for the commas and one for the digits.
        while (p + 8 <= safeEnd && oEnd - o >= 4) {
            uint64_t word;
            std::memcpy(&word, p, 8);
            if (!littleEndian() || (word & 0xFF00FF00FF00FF00ull) != 0x2C002C002C002C00ull) break;
            // Each byte in a 16-bit lane of its own, over a guard bit, so that no borrow crosses
            // lanes: the guard survives the subtraction only for bytes from '0' up, and a digit
            // leaves a lane value below 10.
            const uint64_t lanes = ((word & 0x00FF00FF00FF00FFull) | 0x0100010001000100ull) - 0x0030003000300030ull;
            if ((lanes & 0xFF00FF00FF00FF00ull) != 0x0100010001000100ull) break;
            const uint64_t digits = lanes & 0x00FF00FF00FF00FFull;
            if (((digits + 0x0076007600760076ull) & 0x0180018001800180ull) != 0) break;
            o[0] = static_cast<uint32_t>(digits & 0xFF);
            o[1] = static_cast<uint32_t>((digits >> 16) & 0xFF);
            o[2] = static_cast<uint32_t>((digits >> 32) & 0xFF);
            o[3] = static_cast<uint32_t>((digits >> 48) & 0xFF);
            bits |= o[0] | o[1] | o[2] | o[3];
            o += 4;
            p += 8;
        }
        if (p >= end) break;
        unsigned digit = *p - '0';
        if (digit >= 10) {
            if (*p != ',' && !isBlank(static_cast<char>(*p))) return false;
            ++p;
            continue;
        }
        if (o == oEnd) return false;
        uint64_t value = digit;
        ++p;
        if (p < safeEnd) {
            for (int more = 0; more < 10 && (digit = *p - '0') < 10; ++more) {
                value = value * 10 + digit;
                ++p;
            }
            if (value > 0xFFFFFFFFull || static_cast<unsigned>(*p - '0') < 10) return false;
            if (*p == ',') ++p;  // the usual separator, taken at once
        } else {
            while (p < end && (digit = *p - '0') < 10) {
                value = value * 10 + digit;
                if (value > 0xFFFFFFFFull) return false;
                ++p;
            }
        }
        *o++ = static_cast<uint32_t>(value);
        bits |= static_cast<uint32_t>(value);
    }
    if (o != oEnd) return false;
    out.swap(ids);
    allBits = bits;
    return true;
}

// Inflates exactly `limit` bytes; false when the stream is damaged or holds more or less than that.
bool inflateExactly(const std::vector<unsigned char>& in, int windowBits, size_t limit,
                    std::vector<unsigned char>& out) {
    return inflateBounded(in, windowBits, limit, out) && out.size() == limit;
}

// The same for one zstd frame: the output grows with what really decompresses, never past `limit`.
bool unzstdExactly(const std::vector<unsigned char>& in, size_t limit, std::vector<unsigned char>& out) {
    ZSTD_DStream* stream = ZSTD_createDStream();
    if (stream == nullptr) return false;
    ZSTD_inBuffer input{in.data(), in.size(), 0};
    unsigned char chunk[16384];
    bool ok = false;
    for (;;) {
        ZSTD_outBuffer output{chunk, sizeof(chunk), 0};
        const size_t rc = ZSTD_decompressStream(stream, &output, &input);
        if (ZSTD_isError(rc) || out.size() + output.pos > limit) break;
        out.insert(out.end(), chunk, chunk + output.pos);
        if (rc == 0) {  // the frame is complete
            ok = input.pos == input.size && out.size() == limit;
            break;
        }
        if (output.pos == 0 && input.pos == input.size) break;  // truncated frame
    }
    ZSTD_freeDStream(stream);
    return ok;
}

}  // namespace

namespace {

// splitTMXFlags for ids whose bits, or-ed together, are known.
void splitFlagsKnowing(uint32_t allBits, std::vector<uint32_t>& ids, std::vector<uint8_t>& flags) {
    flags.clear();
    if ((allBits & kTMXFlagBits) == 0) return;
    flags.resize(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        flags[i] = static_cast<uint8_t>(ids[i] >> kTMXFlagShift);
        ids[i] &= ~kTMXFlagBits;
    }
}

}  // namespace

void splitTMXFlags(std::vector<uint32_t>& ids, std::vector<uint8_t>& flags) {
    uint32_t any = 0;
    for (uint32_t id : ids) any |= id;
    splitFlagsKnowing(any, ids, flags);
}

bool isSupportedTMXData(const std::string& encoding, const std::string& compression) {
    if (encoding == "csv") return compression.empty();
    return encoding == "base64" &&
           (compression.empty() || compression == "zlib" || compression == "gzip" || compression == "zstd");
}

bool decodeTMXBase64(const char* text, size_t length, std::vector<unsigned char>& out) {
    // The editor wraps the text in white space; the rest must be whole Base64, padding last.
    std::string compact;
    compact.reserve(length);
    for (size_t i = 0; i < length; ++i)
        if (!isBlank(text[i])) compact.push_back(text[i]);
    std::vector<unsigned char> bytes;
    const size_t taken = base64Decode(compact.data(), compact.size(), bytes);
    const size_t padding = compact.size() - taken;
    if (taken % 4 == 1 || padding > 2 || compact.find_first_not_of('=', taken) != std::string::npos) return false;
    if (padding > 0 && (taken + padding) % 4 != 0) return false;
    out.swap(bytes);
    return true;
}

TMXDataResult decodeTMXLayerData(const char* text, size_t length, const std::string& encoding,
                                 const std::string& compression, size_t count, std::vector<uint32_t>& gids,
                                 std::vector<uint8_t>& flags) {
    if (!isSupportedTMXData(encoding, compression)) return TMXDataResult::Unsupported;
    std::vector<uint32_t> ids;
    if (encoding == "csv") {
        uint32_t allBits = 0;
        if (!decodeCsv(text, length, count, ids, allBits)) return TMXDataResult::Damaged;
        splitFlagsKnowing(allBits, ids, flags);
        gids.swap(ids);
        return TMXDataResult::Ok;
    }
    std::vector<unsigned char> raw;
    if (!decodeTMXBase64(text, length, raw)) return TMXDataResult::Damaged;
    std::vector<unsigned char> plain;
    if (compression.empty()) {
        plain.swap(raw);
    } else if (compression == "zstd") {
        if (!unzstdExactly(raw, count * 4, plain)) return TMXDataResult::Damaged;
    } else {
        if (count > raw.size() * 1032 / 4 + 64) return TMXDataResult::Damaged;  // beyond what deflate expands to
        if (!inflateExactly(raw, compression == "zlib" ? 15 : 16 + 15, count * 4, plain)) {
            return TMXDataResult::Damaged;
        }
    }
    if (plain.size() != count * 4) return TMXDataResult::Damaged;
    ids.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* b = &plain[i * 4];
        ids[i] = static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                 (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    splitTMXFlags(ids, flags);
    gids.swap(ids);
    return TMXDataResult::Ok;
}

}  // namespace engine
