#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "src/storage/base/CCAloneFile.h"
#include "src/storage/pack/XPackFormat.h"
#include "src/storage/pack/XPackReadWindow.h"

// One pack archive opened for reading: its header and index, read through the loose-file stream.
// Decoded elements are kept in a cache of ten slots shared by all archives; one process-wide lock
// (ms_ReadCritical) guards the cache and every archive's stream.
class XPackFile : public CCAloneFile {
public:
    // What a lookup hands out and every read passes back.
    struct XPackElemFileRef {
        unsigned int nElemFileID = 0;  // 0: not open
        short nPackIndex = -1;
        unsigned short nElemIndex = 0;
        short nCacheIndex = -1;  // cache-slot hint; negative when there is none
        int nOffset = 0;         // read position
        unsigned int nSize = 0;  // element size
    };

    static constexpr int kMaxElemFileCache = 10;
    // References carry a 16-bit element index: only the first 65536 entries are reachable.
    static constexpr unsigned int kMaxAddressableElems = 65536;

    static int Initialize();
    static void Terminate();

    XPackFile() = default;
    ~XPackFile() override;

    bool Open(const char* path, int packIndex);
    void Close() override;

    int FindElemFile(unsigned long id) const;
    bool FindElemFile(unsigned int id, XPackElemFileRef& ref);
    // The lookup above over count archives in order, under one hold of the lock: the element
    // cache is searched once, then each archive's index.
    static bool FindElemFile(XPackFile* const* packs, int count, unsigned int id, XPackElemFileRef& ref);
    unsigned long ElemFileRead(XPackElemFileRef& ref, void* dst, unsigned long len);
    // The whole decoded element, handed over to the caller (free it with std::free).
    void* GetElemFileBuffer(XPackElemFileRef& ref);
    // Copies from a whole element at the reference's position and advances it: a negative position
    // counts as 0, and at or past the end nothing is copied and the position stays at the size.
    static unsigned long CopyAtPosition(XPackElemFileRef& ref, const void* elem, void* dst, unsigned long len);
    // Decodes entry index into a new allocation of the element size (free it with std::free).
    // Reads through the archive's read window: hold the reader's lock while other threads read.
    void* ReadElemFile(int index);

    unsigned int GetElemCount() const { return m_nElemFileCount; }
    int GetPackIndex() const { return m_nSelfIndex; }

private:
    struct XPackElemFileCache {
        void* pBuffer = nullptr;
        unsigned int uId = 0;
        unsigned int uSize = 0;
        int nPackIndex = -1;
        int nElemIndex = -1;
        uint64_t uLastUse = 0;  // value of ms_uUseClock at the last lookup or read
    };

    bool ExtractRead(void* dst, unsigned int size, long method, unsigned int offset, unsigned int storedSize);
    bool DirectRead(void* dst, unsigned int offset, unsigned int len);
    void CloseLocked();
    // Finds or decodes the element of ref in the cache; the slot, or -1 when it is not usable.
    int LoadElemToCache(XPackElemFileRef& ref);
    static int FindElemFileInCache(unsigned int id, int hint);
    int AddElemFileToCache(void* buffer, int index);
    static void FreeElemCache(int slot);
    static void RemoveCacheSlot(int slot);

    // Created once and kept for the whole process, so that reopening the pack list while another
    // thread reads never destroys a lock in use; ms_HasInitialize says whether the reader is up.
    static std::mutex ms_ReadCritical;
    // Guarded by ms_ReadCritical: the reader state and the element cache.
    static bool ms_HasInitialize;
    static XPackElemFileCache ms_ElemFileCache[kMaxElemFileCache];
    static int ms_nNumElemFileCache;
    static uint64_t ms_uUseClock;

    uint64_t m_uFileSize = 0;
    unsigned int m_nElemFileCount = 0;
    int m_nSelfIndex = -1;
    std::vector<XPackIndexInfo> m_IndexTable;
    XPackReadWindow m_ReadWindow;  // guarded by ms_ReadCritical, like the stream
};
