#pragma once

#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include "src/storage/base/ICCFile.h"
#include "src/storage/pack/XPackFormat.h"
#include "src/storage/packbuild/CCPackFilePartner.h"

// An element as the builder's lookups and scans describe it.
struct ELEM_FILE_INFO {
    int nPakIndex = -1;  // slot; -1 when not found
    int nElemIndex = 0;
    unsigned int uId = 0;
    unsigned int uSize = 0;
    unsigned int uStoreSize = 0;     // low 27 bits
    unsigned int uCompressFlag = 0;  // top 5 bits of the index entry, kept in place
    unsigned int uTime = 0;
    unsigned int uCRC = 0;
    char szFileName[256] = "";
};

// Creates and edits pack archives in up to 24 slots: adds files (LZMA when it saves space) and
// stored bytes, keeps each index sorted by id, and on close writes the index, the header and the
// partner list. New index entries are appended and sorted once, before the next lookup, scan or
// close, so adding n files costs n log n and not n squared.
class CCPackFileManager {
public:
    static constexpr int kMaxPackCount = 24;
    static constexpr unsigned int kMaxElemCount = 200000;
    static constexpr size_t kMaxRootPath = 895;

    CCPackFileManager() = default;
    ~CCPackFileManager();
    CCPackFileManager(const CCPackFileManager&) = delete;
    CCPackFileManager& operator=(const CCPackFileManager&) = delete;

    void SetElemFileRootPath(const char* root);
    // A new archive (openExisting 0) or an existing one opened for editing; the slot or -1.
    int CreatePack(const char* path, int openExisting, int flag);
    // An existing archive opened for reading only (listing, extracting, the side an element is
    // copied from), so a read-only file can be read; the slot or -1.
    int OpenPackToRead(const char* path);
    // Adds the file at root + relativePath; an empty file is skipped and counts as success.
    bool AddElemToPak(int slot, const char* relativePath);
    // Adds or replaces an element from bytes already stored in another archive.
    bool AddElemToPak(ELEM_FILE_INFO& info, void* storedBytes);
    // Adds every file below root + folder ("." for the root) that the filter takes, by name.
    bool AddFolderToPak(int slot, const char* folder, int (*filter)(const char*));
    // Writes the index, the header and the partner list of a changed slot, then frees the slot;
    // false when the slot was not open or a write failed.
    [[nodiscard]] bool ClosePack(int slot);
    // Closes every slot and destroys this heap-allocated manager.
    void Release();

    bool FindElem(unsigned int id, int slot, unsigned int& pos);
    int GetElemCountInPak(int slot);
    bool GetElemInfo(unsigned int id, ELEM_FILE_INFO& info);
    bool GetElemInfo(const char* name, ELEM_FILE_INFO& info);
    unsigned int GetElemStoreDataInPak(int slot, int index, void* buffer, unsigned int size);
    // Whether the stored bytes of entry index lie inside the archive file (checked before a
    // caller allocates room for them).
    bool IsElemInFile(int slot, int index);
    // The raw index entry at index (offset included), for listings.
    bool GetIndexEntry(int slot, unsigned int index, XPackIndexInfo& entry);
    // The decoded element in a new buffer (free it with std::free), or null.
    void* AllocBufferAndReadElemFile(int slot, unsigned int index, unsigned int& size);
    bool ReadElemBufferFromPak(int slot, unsigned int offset, unsigned int storedSize, unsigned int method,
                               void* buffer, unsigned int size);
    bool UnpackElemByIndex(int slot, unsigned int index, const char* outPath);
    bool UnpackElemByID(int slot, unsigned int id, const char* outPath);
    bool UnpackElem(int slot, const char* name, const char* outPath);
    // Every element of every slot once (the first slot holding an id wins), in index order.
    bool ScanAllPack(int (*callback)(ELEM_FILE_INFO&, void*), void* context, int& count, const char* namePrefix);
    bool GetPackPartnerFileName(int slot, char* out);
    bool LoadPackPartner(int slot);
    bool CreatePackPartner(int slot);

private:
    struct PackSlot {
        ICCFile* pFile = nullptr;
        XPackFileHeader header;
        std::vector<XPackIndexInfo> index;
        size_t nSorted = 0;  // index[0, nSorted) is in id order, the rest was appended since
        std::unordered_set<unsigned int> ids;
        unsigned int uWriteOffset = 0;
        bool bDirty = false;
        std::string path;
        CCPackFilePartner partner;
    };

    PackSlot* OpenSlot(int slot);
    // CreatePack, with the stdio mode an existing archive is opened with.
    int OpenPack(const char* path, bool create, const char* mode);
    // Reads and checks the header of the archive open in pack; null when it may be read, else why not.
    static const char* RefusalOfHeader(PackSlot& pack, unsigned char (&raw)[XPackFormat::kHeaderSize]);
    void SortIndex(PackSlot& pack);
    void ClearSlot(PackSlot& pack);
    bool HeldByEarlierSlot(int slot, unsigned int id) const;
    bool AddBufferToFile(PackSlot& pack, const unsigned char* bytes, unsigned int length, bool useLzma,
                         unsigned int& storedSize, unsigned int& flags);
    bool ReadAt(PackSlot& pack, unsigned int offset, void* buffer, unsigned int length);
    bool WalkFolder(int slot, const std::string& relative, int& added);
    void FillInfo(int slot, unsigned int pos, ELEM_FILE_INFO& info);

    PackSlot m_Slots[kMaxPackCount];
    std::string m_RootPath;   // ends in a separator, or empty
    int m_nCurrentSlot = -1;  // the slot AddFolderToPak fills
    int (*m_pFilter)(const char*) = nullptr;
    std::vector<unsigned char> m_Scratch;  // compression output, grown and never shrunk
};
