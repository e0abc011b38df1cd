#pragma once

#include <lzma/LzmaEnc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "src/storage/base/CCHash.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/pack/CDCompress.h"
#include "src/storage/pack/XPackFormat.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace storage_test {

using Bytes = std::vector<unsigned char>;

inline Bytes ToBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// The encoder settings every pack element is stored with, written out here on their own so that the
// tests and benchmarks that call the SDK directly catch CD_Compress drifting from them.
inline CLzmaEncProps PackEncoderProps() {
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    props.level = 5;
    props.dictSize = 1 << 24;
    props.lc = 3;
    props.lp = 0;
    props.pb = 2;
    props.fb = 32;
    props.numThreads = 1;
    return props;
}

// Overwrites bytes in place, as a damaged or replaced archive on disk would look.
inline void PatchFile(const std::string& path, long offset, const Bytes& data) {
    FILE* f = std::fopen(path.c_str(), "r+b");
    std::fseek(f, offset, SEEK_SET);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

// Text that LZMA shrinks, different for each seed.
inline Bytes TextLike(size_t size, unsigned seed) {
    Bytes out;
    std::string line;
    for (unsigned i = 0; out.size() < size; ++i) {
        line = "line " + std::to_string(i * 7 + seed) + " of element " + std::to_string(seed) + "\n";
        out.insert(out.end(), line.begin(), line.end());
    }
    out.resize(size);
    return out;
}

// Bytes that LZMA cannot shrink.
inline Bytes Noise(size_t size, unsigned seed) {
    Bytes out(size);
    uint32_t x = 2463534242u ^ (seed * 2654435761u);
    for (auto& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<unsigned char>(x);
    }
    return out;
}

// One element of a hand-written archive: stored bytes with the index entry's fields.
struct RawElem {
    std::string name;  // hashed with CC_GetFileNameHash unless id is set
    Bytes stored;
    uint32_t size = 0;
    uint32_t flags = 0;
    uint32_t id = 0;
};

inline RawElem Plain(const std::string& name, const Bytes& data) {
    return RawElem{name, data, static_cast<uint32_t>(data.size()), 0, 0};
}

inline RawElem Lzma(const std::string& name, const Bytes& data) {
    Bytes stored(data.size() * 2 + 1024);
    unsigned int len = static_cast<unsigned int>(stored.size());
    CD_Compress(const_cast<unsigned char*>(data.data()), static_cast<unsigned int>(data.size()), stored.data(), &len,
                5);
    stored.resize(len);
    return RawElem{name, stored, static_cast<uint32_t>(data.size()), XPackFormat::kMethodLzma, 0};
}

// Writes an archive byte by byte (header, data, sorted index), so tests control every field.
inline Bytes RawPack(std::vector<RawElem> elems) {
    for (auto& e : elems) {
        if (!e.id) e.id = CC_GetFileNameHash(e.name.c_str());
    }
    Bytes out(32, 0);
    std::vector<XPackIndexInfo> index;
    for (const auto& e : elems) {
        XPackIndexInfo entry;
        entry.uId = e.id;
        entry.uOffset = static_cast<uint32_t>(out.size());
        entry.uSize = e.size;
        entry.uCompressSizeFlag = static_cast<uint32_t>(e.stored.size()) | e.flags;
        index.push_back(entry);
        out.insert(out.end(), e.stored.begin(), e.stored.end());
    }
    std::sort(index.begin(), index.end(),
              [](const XPackIndexInfo& a, const XPackIndexInfo& b) { return a.uId < b.uId; });
    XPackFileHeader header;
    header.uCount = static_cast<uint32_t>(index.size());
    header.uIndexTableOffset = static_cast<uint32_t>(out.size());
    header.uDataOffset = 32;
    for (const auto& entry : index) {
        unsigned char raw[16];
        entry.Encode(raw);
        out.insert(out.end(), raw, raw + 16);
    }
    header.Encode(out.data());
    return out;
}

// Writes a list file naming the archives, one a line, and opens it as the file layer's pack list.
inline bool LoadPacks(const test_support::TempFolder& dir, const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\n";
    test_support::writeFile(dir / "paklist.txt", text);
    return CCf_LoadPackageFiles((dir / "paklist.txt").c_str(), "paks") != 0;
}

}  // namespace storage_test
