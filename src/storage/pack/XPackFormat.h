#pragma once

#include <cstdint>
#include <cstring>

// The pack archive format shared by the reader (XPackFile) and the builder (CCPackFileManager).
// All integers are unsigned 32-bit little-endian.
namespace XPackFormat {

constexpr uint32_t kSignature = 0x4B434150u;  // "PACK"
constexpr uint32_t kHeaderSize = 32;
constexpr uint32_t kIndexEntrySize = 16;
constexpr uint32_t kStoredSizeMask = 0x07FFFFFFu;
constexpr uint32_t kFlagsMask = 0xF8000000u;
constexpr uint32_t kMethodMask = 0xF0000000u;
constexpr uint32_t kMethodPlain = 0;
constexpr uint32_t kMethodLzma = 0x20000000u;
constexpr unsigned kFlagsShift = 27;
// No LZMA stream with the fixed settings decodes to more than about 8300 bytes per stored byte
// (a maximal repeat match costs at least a quarter of a bit); element sizes above this are lies.
constexpr uint64_t kMaxLzmaRatio = 16384;

inline uint32_t ReadLE32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
           (static_cast<uint32_t>(p[3]) << 24);
}

inline void WriteLE32(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
}

// Whether an element of elemSize bytes can come from storedSize bytes with this method.
inline bool IsPlausibleElement(uint32_t method, uint32_t elemSize, uint32_t storedSize) {
    if (method == kMethodPlain) return elemSize == storedSize;
    if (method == kMethodLzma)
        return static_cast<uint64_t>(elemSize) <= static_cast<uint64_t>(storedSize) * kMaxLzmaRatio;
    return false;
}

}  // namespace XPackFormat

// The 32-byte archive header.
struct XPackFileHeader {
    uint32_t uFlag = XPackFormat::kSignature;
    uint32_t uCount = 0;
    uint32_t uIndexTableOffset = 0;
    uint32_t uDataOffset = 0;
    uint32_t uCrc32 = 0;
    uint32_t uPakTime = 0;
    uint8_t cReserved[8] = {0, 0, 0, 0, 0, 0, 0, 0};

    void Decode(const unsigned char* p) {
        uFlag = XPackFormat::ReadLE32(p);
        uCount = XPackFormat::ReadLE32(p + 4);
        uIndexTableOffset = XPackFormat::ReadLE32(p + 8);
        uDataOffset = XPackFormat::ReadLE32(p + 12);
        uCrc32 = XPackFormat::ReadLE32(p + 16);
        uPakTime = XPackFormat::ReadLE32(p + 20);
        std::memcpy(cReserved, p + 24, sizeof(cReserved));
    }
    void Encode(unsigned char* p) const {
        XPackFormat::WriteLE32(p, uFlag);
        XPackFormat::WriteLE32(p + 4, uCount);
        XPackFormat::WriteLE32(p + 8, uIndexTableOffset);
        XPackFormat::WriteLE32(p + 12, uDataOffset);
        XPackFormat::WriteLE32(p + 16, uCrc32);
        XPackFormat::WriteLE32(p + 20, uPakTime);
        std::memcpy(p + 24, cReserved, sizeof(cReserved));
    }
};

// One 16-byte entry of the index table, sorted by element id.
struct XPackIndexInfo {
    uint32_t uId = 0;
    uint32_t uOffset = 0;
    uint32_t uSize = 0;
    uint32_t uCompressSizeFlag = 0;  // stored size in the low 27 bits, storage flags in the top 5

    uint32_t StoredSize() const { return uCompressSizeFlag & XPackFormat::kStoredSizeMask; }
    uint32_t Method() const { return uCompressSizeFlag & XPackFormat::kMethodMask; }
    void Decode(const unsigned char* p) {
        uId = XPackFormat::ReadLE32(p);
        uOffset = XPackFormat::ReadLE32(p + 4);
        uSize = XPackFormat::ReadLE32(p + 8);
        uCompressSizeFlag = XPackFormat::ReadLE32(p + 12);
    }
    void Encode(unsigned char* p) const {
        XPackFormat::WriteLE32(p, uId);
        XPackFormat::WriteLE32(p + 4, uOffset);
        XPackFormat::WriteLE32(p + 8, uSize);
        XPackFormat::WriteLE32(p + 12, uCompressSizeFlag);
    }
};
