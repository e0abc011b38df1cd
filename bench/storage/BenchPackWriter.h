#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "src/storage/base/CCHash.h"
#include "src/storage/pack/XPackFormat.h"
#include "tests/support/FileBytes.h"

// Writes an archive whose elements all share one stored stream under different names, so that a
// benchmark can cycle over more elements than the cache holds without compressing each one. gap
// zero bytes are left between elements (0: back to back, as the builder stores a folder).
inline bool WriteSharedStreamPack(const std::string& path, const std::vector<std::string>& names,
                                  const std::vector<unsigned char>& stored, uint32_t size, uint32_t method,
                                  size_t gap) {
    std::vector<unsigned char> out(XPackFormat::kHeaderSize, 0);
    std::vector<XPackIndexInfo> index;
    for (const std::string& name : names) {
        XPackIndexInfo entry;
        entry.uId = CC_GetFileNameHash(name.c_str());
        entry.uOffset = static_cast<uint32_t>(out.size());
        entry.uSize = size;
        entry.uCompressSizeFlag = static_cast<uint32_t>(stored.size()) | method;
        index.push_back(entry);
        out.insert(out.end(), stored.begin(), stored.end());
        out.insert(out.end(), gap, 0);
    }
    std::sort(index.begin(), index.end(),
              [](const XPackIndexInfo& a, const XPackIndexInfo& b) { return a.uId < b.uId; });
    XPackFileHeader header;
    header.uCount = static_cast<uint32_t>(index.size());
    header.uIndexTableOffset = static_cast<uint32_t>(out.size());
    header.uDataOffset = XPackFormat::kHeaderSize;
    for (const XPackIndexInfo& entry : index) {
        unsigned char raw[XPackFormat::kIndexEntrySize];
        entry.Encode(raw);
        out.insert(out.end(), raw, raw + sizeof(raw));
    }
    header.Encode(out.data());
    return test_support::writeFile(path, out);
}
