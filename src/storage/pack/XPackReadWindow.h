#pragma once

#include <cstdint>
#include <vector>

#include "src/storage/base/CCAloneFile.h"

// The bytes of an archive from its last small read to the end of that read's page, so that
// small elements stored side by side (as the builder writes a folder) cost one positioned read
// for several of them instead of one each. Requests larger than kMaxWindowedRead bypass it. The
// bytes stay until a request falls outside them or the window is cleared; an archive is
// read-only while open, and a rewritten one is reopened with its new index anyway.
class XPackReadWindow {
public:
    // The largest request served from the window.
    static constexpr uint32_t kMaxWindowedRead = 4096;

    // A pointer to len bytes at offset of file (fileSize bytes long), valid until the next call
    // or Clear; null when len is above kMaxWindowedRead or the bytes cannot all be read.
    unsigned char* Bytes(CCAloneFile& file, uint64_t fileSize, uint32_t offset, uint32_t len);
    void Clear();

private:
    static constexpr uint32_t kPageSize = 4096;
    // Room for the longest request and the rest of its last page.
    static constexpr uint32_t kWindowSize = kPageSize + kMaxWindowedRead;

    std::vector<unsigned char> m_Bytes;  // allocated at the first fill
    uint64_t m_uStart = 0;
    uint32_t m_uLength = 0;
};
