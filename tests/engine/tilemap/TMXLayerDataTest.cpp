/*
 * Checks the decoding of tile-map layer data against input built on the spot. Small helpers turn a
 * fixed list of ids into bytes, compress them with zlib or zstd and wrap them in base64, so one
 * expected result serves the text and the binary encodings. Damaged variants of the same data must
 * be refused without touching the caller's vectors. The last test compares the CSV path with a
 * slow, simple reader over a few thousand altered texts.
 */
#include <gtest/gtest.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/tilemap/TMXLayerData.h"

namespace {

// Packs three bytes into a 24-bit number and writes it as four 6-bit digits, high bits first. The
// bytes 1, 0, 0 give 0x010000, whose digits 0, 16, 0, 0 read "AQAA".
std::string base64(const std::vector<unsigned char>& bytes) {
    static const char* table = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    // Comparing i + 2 with the size, rather than i with size - 2, keeps the unsigned arithmetic
    // from wrapping when there are fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += table[v & 63];
    }
    // One byte is left over: its 8 bits fill two digits and "==" completes the group, so a lone 3
    // becomes "Aw==". With two bytes left, three digits and one "=" are written; with none left,
    // neither branch runs.
    if (i + 1 == bytes.size()) {
        const unsigned v = bytes[i] << 16;
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        const unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += table[v >> 18];
        out += table[(v >> 12) & 63];
        out += table[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Writes the low byte first whatever the byte order of the machine, so 0x80000005 becomes 05 00 00
// 80.
std::vector<unsigned char> littleEndian(const std::vector<uint32_t>& ids) {
    std::vector<unsigned char> bytes;
    for (uint32_t id : ids)
        for (int s = 0; s < 32; s += 8) bytes.push_back(static_cast<unsigned char>(id >> s));
    return bytes;
}

// The window bits also choose the wrapper: 15 makes a zlib stream, and adding 16 makes a gzip
// stream around the same deflate data.
std::vector<unsigned char> deflateWith(const std::vector<unsigned char>& in, int windowBits) {
    // Zeroing the stream leaves the allocator fields null, which makes zlib use its own allocator;
    // deflateInit2 reads them, so this must come first.
    z_stream s{};
    deflateInit2(&s, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    // The bound is asked for after the initialisation because it depends on the stream's settings.
    // Room for the whole result lets a single deflate call with Z_FINISH complete the stream.
    std::vector<unsigned char> out(deflateBound(&s, in.size()) + 32);
    s.next_in = const_cast<Bytef*>(in.data());
    s.avail_in = static_cast<uInt>(in.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    // The buffer was sized for the worst case; total_out is what was really written, and it has to
    // be read before the stream is ended.
    out.resize(s.total_out);
    deflateEnd(&s);
    return out;
}

std::vector<unsigned char> zstdOf(const std::vector<unsigned char>& in) {
    std::vector<unsigned char> out(ZSTD_compressBound(in.size()));
    // The compressor gets the full worst-case buffer and returns the bytes used, to which the
    // vector is then cut.
    out.resize(ZSTD_compress(out.data(), out.size(), in.data(), in.size(), 19));
    return out;
}

// Every flag bit appears, the hexagonal 120-degree rotation (0x10000000) among them.
const std::vector<uint32_t> kIds = {0,           1,           2,           3, 0x80000005u, 6, 7, 0x40000000u | 8,
                                    0x20000009u, 0x1000000Au, 0xF000000Bu, 0};
// The ids of kIds with the top four bits cleared; kFlags holds those four bits shifted down by 28.
// For example 0x40000008 splits into id 8 and flags 4, and 0xF000000B into id 11 and flags 15.
const std::vector<uint32_t> kPlain = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 0};
const std::vector<uint8_t> kFlags = {0, 0, 0, 0, 8, 0, 0, 4, 2, 1, 15, 0};

TEST(TMXLayerData, EveryEncodingGivesTheSameIdsAndFlags) {
    const std::vector<unsigned char> raw = littleEndian(kIds);
    struct Case {
        const char* label;
        std::string text;
        const char* encoding;
        const char* compression;
    };
    std::string csv;
    // Starts with a line break and breaks again after every fourth id, so separators of one and
    // two characters both occur between ids.
    for (size_t i = 0; i < kIds.size(); ++i) csv += (i ? (i % 4 == 0 ? ",\n" : ",") : "\n") + std::to_string(kIds[i]);
    // The plain base64 text is padded with line breaks and spaces, as in a map file, and the
    // decoder has to skip them.
    const Case cases[] = {
        {"csv", csv + "\n", "csv", ""},
        {"base64", "\n   " + base64(raw) + "\n  ", "base64", ""},
        {"zlib", base64(deflateWith(raw, 15)), "base64", "zlib"},
        {"gzip", base64(deflateWith(raw, 16 + 15)), "base64", "gzip"},
        {"zstd", base64(zstdOf(raw)), "base64", "zstd"},
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out;
        std::vector<uint8_t> flags;
        ASSERT_EQ(engine::decodeTMXLayerData(c.text.data(), c.text.size(), c.encoding, c.compression, kIds.size(), out,
                                             flags),
                  engine::TMXDataResult::Ok)
            << c.label;
        EXPECT_EQ(out, kPlain) << c.label;
        EXPECT_EQ(flags, kFlags) << c.label;
    }
    // Without any flag bit there are no flag bytes at all.
    std::vector<uint32_t> out;
    // Starts with one entry, so an empty vector afterwards shows that the decoder cleared it.
    std::vector<uint8_t> flags = {1};
    ASSERT_EQ(engine::decodeTMXLayerData("1,2", 3, "csv", "", 2, out, flags), engine::TMXDataResult::Ok);
    EXPECT_TRUE(flags.empty());
}

TEST(TMXLayerData, DamagedDataFailsAndLeavesTheOutputAlone) {
    const std::vector<unsigned char> raw = littleEndian(kIds);
    std::string zlib = base64(deflateWith(raw, 15));
    const std::string zstd = base64(zstdOf(raw));
    // Loses only its last three bytes, so the start of the frame is still intact.
    const std::string truncatedZstd = base64([&] {
        auto z = zstdOf(raw);
        z.resize(z.size() - 3);
        return z;
    }());
    std::string truncatedZlib = base64([&] {
        auto z = deflateWith(raw, 15);
        z.resize(z.size() / 2);
        return z;
    }());
    struct Case {
        const char* label;
        std::string text;
        const char* encoding;
        const char* compression;
        size_t count;
    };
    // The count is the number of ids the layer should hold. Several cases pass intact data with a
    // count one too high or too low, which must fail just like broken bytes. The huge case asks
    // for 2^30 ids, that is 2^32 bytes, one more than 32 bits can express.
    const Case cases[] = {
        {"csv too short", "1,2,3", "csv", "", kIds.size()},
        {"csv too long", "1,2,3,4,5", "csv", "", 4},
        {"csv not a number", "1,2,x,4", "csv", "", 4},
        {"csv above 32 bits", "1,2,3,4294967296", "csv", "", 4},
        {"base64 wrong length", base64(raw), "base64", "", kIds.size() + 1},
        {"base64 bad character", "AAAA*AAA", "base64", "", 1},
        {"base64 data after padding", "AA==AAAA", "base64", "", 1},
        {"zlib truncated", truncatedZlib, "base64", "zlib", kIds.size()},
        {"zlib more than expected", zlib, "base64", "zlib", kIds.size() - 1},
        {"zlib fewer than expected", zlib, "base64", "zlib", kIds.size() + 1},
        {"zlib read as gzip", zlib, "base64", "gzip", kIds.size()},
        {"zlib claims a huge layer", zlib, "base64", "zlib", 1u << 30},
        {"zstd truncated", truncatedZstd, "base64", "zstd", kIds.size()},
        {"zstd more than expected", zstd, "base64", "zstd", kIds.size() - 1},
        {"zstd fewer than expected", zstd, "base64", "zstd", kIds.size() + 1},
        {"zstd trailing bytes", base64([&] {
             // A complete frame followed by one extra byte.
             auto z = zstdOf(raw);
             z.push_back(0);
             return z;
         }()),
         "base64", "zstd", kIds.size()},
        {"zlib read as zstd", zlib, "base64", "zstd", kIds.size()},
    };
    for (const Case& c : cases) {
        // Marker values: a failed call must leave both vectors exactly as they were, not cleared
        // or half filled.
        std::vector<uint32_t> out = {42};
        std::vector<uint8_t> flags = {7};
        EXPECT_EQ(
            engine::decodeTMXLayerData(c.text.data(), c.text.size(), c.encoding, c.compression, c.count, out, flags),
            engine::TMXDataResult::Damaged)
            << c.label;
        EXPECT_EQ(out, std::vector<uint32_t>{42}) << c.label;
        EXPECT_EQ(flags, std::vector<uint8_t>{7}) << c.label;
    }
    // Names the decoder does not handle give a result of their own, distinct from damaged data.
    // Compression counts only together with base64, so "csv" with "zlib" belongs here too.
    for (const auto& names :
         {std::make_pair("base64", "lzma"), std::make_pair("xml", ""), std::make_pair("csv", "zlib")}) {
        std::vector<uint32_t> out;
        std::vector<uint8_t> flags;
        EXPECT_EQ(engine::decodeTMXLayerData("1,2", 3, names.first, names.second, 2, out, flags),
                  engine::TMXDataResult::Unsupported)
            << names.first << " " << names.second;
    }
}

}  // namespace

namespace {

// A plain reading of CSV layer data: ids separated by commas and white space, each below 2^32.
bool referenceCsv(const std::string& text, std::vector<uint32_t>& ids) {
    // On failure the ids read so far stay in the vector, so callers must look at the returned
    // value first.
    ids.clear();
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Separators are skipped one by one, so "1,,2" reads as two ids and a text of separators
        // alone succeeds with none.
        if (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f') {
            ++i;
            continue;
        }
        if (c < '0' || c > '9') return false;
        unsigned long long value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<unsigned>(text[i] - '0');
            // Testing after each digit keeps the value small: at most 0xFFFFFFFF * 10 + 9 is ever
            // computed, which fits in 64 bits.
            if (value > 0xFFFFFFFFull) return false;
            ++i;
        }
        ids.push_back(static_cast<uint32_t>(value));
    }
    return true;
}

}  // namespace

// Runs of one-digit ids are read eight bytes at a time: every byte that may break such a run (any
// character at any place, near both ends, after long and short runs) must give what a plain reading
// gives.
TEST(TMXLayerData, CsvReadsAsAPlainReadingWouldAtEveryPlace) {
    // Gives 41 one-digit ids in 83 characters, with a two-character separator after the 16th and
    // the 32nd.
    std::string base;
    for (int i = 0; i < 40; ++i) base += std::to_string(i % 10) + (i % 16 == 15 ? ",\n" : ",");
    base += "7";
    // '/' and ':' are the neighbours of '0' and '9' in ASCII, and '\xB0' is '0' with the high bit
    // set, so a digit test that is off by one or ignores that bit shows up.
    const char replacements[] = {'0', '9', '/', ':', ',', ' ', '\n', 'x', '\x80', '\xB0', '\xC0', '\xFF', '\0'};
    int checked = 0;
    for (size_t at = 0; at < base.size(); ++at) {
        for (const char r : replacements) {
            std::string text = base;
            text[at] = r;
            // The shortened text puts the changed byte at the very end; the prefix starts with a
            // two-digit id and moves everything on by three bytes.
            for (const std::string& variant : {text, text.substr(0, at + 1), "12," + text}) {
                std::vector<uint32_t> expected;
                const bool readable = referenceCsv(variant, expected);
                std::vector<uint32_t> out;
                std::vector<uint8_t> flags;
                // As many ids as the text has runs between separators, so that a damaged id is not
                // told apart by the count alone.
                size_t runs = 0;
                for (size_t i = 0; i < variant.size(); ++i) {
                    // strchr also finds the terminating zero of its list, so a zero byte has to be
                    // ruled out as a separator by hand.
                    const bool separator = std::strchr(", \n\r\t\v\f", variant[i]) != nullptr && variant[i] != '\0';
                    const bool before =
                        i > 0 && (std::strchr(", \n\r\t\v\f", variant[i - 1]) == nullptr || variant[i - 1] == '\0');
                    if (!separator && !before) ++runs;
                }
                // A text of separators alone has no runs; asking for one id then makes it a
                // failure instead of a request for nothing.
                const auto result =
                    engine::decodeTMXLayerData(variant.data(), variant.size(), "csv", "", runs ? runs : 1, out, flags);
                if (readable && !expected.empty() && expected.size() == runs) {
                    ASSERT_EQ(result, engine::TMXDataResult::Ok) << testing::PrintToString(variant);
                    std::vector<uint32_t> plain = expected;
                    std::vector<uint8_t> plainFlags;
                    engine::splitTMXFlags(plain, plainFlags);
                    EXPECT_EQ(out, plain) << testing::PrintToString(variant);
                } else {
                    EXPECT_NE(result, engine::TMXDataResult::Ok) << testing::PrintToString(variant);
                }
                ++checked;
            }
        }
    }
    // 83 places, 13 replacements and 3 variants make 3237 checks; the bound catches loops that
    // hardly run.
    EXPECT_GT(checked, 1000);
}
