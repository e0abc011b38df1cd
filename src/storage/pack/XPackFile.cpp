/*
 * Reads archive elements by id. Open checks the header and decodes the index table, FindElemFile
 * turns an id into a reference, and ElemFileRead or GetElemFileBuffer loads the element through
 * LoadElemToCache, which reads and decodes it on a miss. The element cache is shared by all
 * archives and guarded by one mutex; the cache helpers rely on their caller holding it. Initialize
 * must run before Open can succeed.
 */
#include "src/storage/pack/XPackFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "src/storage/pack/CDCompress.h"

// Not recursive: code that already holds it must call CloseLocked, since Close would lock it
// again.
std::mutex XPackFile::ms_ReadCritical;
bool XPackFile::ms_HasInitialize = false;
// Slots 0 to ms_nNumElemFileCache - 1 are in use without gaps; the others are blank.
XPackFile::XPackElemFileCache XPackFile::ms_ElemFileCache[XPackFile::kMaxElemFileCache];
int XPackFile::ms_nNumElemFileCache = 0;
uint64_t XPackFile::ms_uUseClock = 0;

int XPackFile::Initialize() {
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    ms_HasInitialize = true;
    return 1;
}

void XPackFile::Terminate() {
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    // Buffers handed out by GetElemFileBuffer are in no slot any more, so they survive this.
    for (int i = 0; i < ms_nNumElemFileCache; ++i) FreeElemCache(i);
    ms_nNumElemFileCache = 0;
    ms_HasInitialize = false;
}

XPackFile::~XPackFile() {
    XPackFile::Close();
}

bool XPackFile::Open(const char* path, int packIndex) {
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    // The previous archive goes even if the new one fails to open, and takes its cached elements
    // with it.
    CloseLocked();
    if (!ms_HasInitialize) return false;
    m_nSelfIndex = packIndex;
    bool ok = CCAloneFile::Open(path, "rb");
    const unsigned long size = ok ? GetSize() : 0;
    ok = ok && size > XPackFormat::kHeaderSize && size != 0xFFFFFFFFul;
    unsigned char raw[XPackFormat::kHeaderSize];
    XPackFileHeader header;
    if (ok) {
        Seek(0, SEEK_SET);
        ok = Read(raw, sizeof(raw)) == sizeof(raw);
    }
    if (ok) {
        header.Decode(raw);
        ok = header.uFlag == XPackFormat::kSignature && header.uCount != 0 &&
             header.uIndexTableOffset >= XPackFormat::kHeaderSize && header.uIndexTableOffset < size &&
             header.uDataOffset >= XPackFormat::kHeaderSize && header.uDataOffset < size;
    }
    // The whole index must lie inside the file before anything is allocated for it.
    const uint64_t indexBytes = static_cast<uint64_t>(header.uCount) * XPackFormat::kIndexEntrySize;
    // indexBytes has 64 bits, so a huge uCount cannot wrap the sum to a small value that passes.
    ok = ok && header.uIndexTableOffset + indexBytes <= size;
    std::vector<unsigned char> table;
    if (ok) {
        table.resize(indexBytes);
        ok = Seek(header.uIndexTableOffset, SEEK_SET) == static_cast<long>(header.uIndexTableOffset) &&
             Read(table.data(), table.size()) == table.size();
    }
    if (!ok) {
        CloseLocked();
        return false;
    }
    // Members are filled only once the whole table has been read, so after a failed Open the
    // element count is 0 and lookups in this index find nothing.
    m_IndexTable.resize(header.uCount);
    for (uint32_t i = 0; i < header.uCount; ++i) m_IndexTable[i].Decode(&table[i * XPackFormat::kIndexEntrySize]);
    m_uFileSize = size;
    m_nElemFileCount = header.uCount;
    return true;
}

void XPackFile::Close() {
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    CloseLocked();
}

void XPackFile::CloseLocked() {
    if (ms_HasInitialize) {
        // Runs downwards because RemoveCacheSlot moves the last slot into the gap: the slot that
        // moves has then already been checked.
        for (int i = ms_nNumElemFileCache - 1; i >= 0; --i) {
            if (ms_ElemFileCache[i].nPackIndex == m_nSelfIndex) {
                FreeElemCache(i);
                RemoveCacheSlot(i);
            }
        }
    }
    m_IndexTable.clear();
    m_IndexTable.shrink_to_fit();
    m_ReadWindow.Clear();
    m_nElemFileCount = 0;
    CCAloneFile::Close();
    m_uFileSize = 0;
    // Reset after the sweep above, which matches cache slots by this index.
    m_nSelfIndex = -1;
}

int XPackFile::FindElemFile(unsigned long id) const {
    // With no elements, the unsigned high below would wrap to its largest value.
    if (m_nElemFileCount == 0) return -1;
    // Binary search, which relies on entries sorted by ascending uId. For ids 10, 20, 30, 40 and a
    // search for 30, mid is 1 (20), low becomes 2, and mid 2 matches.
    unsigned int low = 0;
    unsigned int high = m_nElemFileCount - 1;
    while (low <= high) {
        const unsigned int mid = low + (high - low) / 2;
        const unsigned long midId = m_IndexTable[mid].uId;
        if (midId == id) return static_cast<int>(mid);
        if (midId < id) {
            low = mid + 1;
        } else {
            // high is unsigned, so mid - 1 would wrap here and send the search past the table.
            if (mid == 0) break;
            high = mid - 1;
        }
    }
    return -1;
}

bool XPackFile::FindElemFile(unsigned int id, XPackElemFileRef& ref) {
    XPackFile* self = this;
    return FindElemFile(&self, 1, id, ref);
}

bool XPackFile::FindElemFile(XPackFile* const* packs, int count, unsigned int id, XPackElemFileRef& ref) {
    // Id 0 marks an empty reference, so it is never looked up.
    if (id == 0 || count <= 0) return false;
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    // A cached element answers for whichever archive is asked first.
    const int slot = FindElemFileInCache(id, -1);
    ref.nCacheIndex = static_cast<short>(slot);
    if (slot >= 0) {
        const XPackElemFileCache& cache = ms_ElemFileCache[slot];
        ref.nElemFileID = id;
        ref.nPackIndex = static_cast<short>(cache.nPackIndex);
        ref.nElemIndex = static_cast<unsigned short>(cache.nElemIndex);
        ref.nSize = cache.uSize;
        ref.nOffset = 0;
        return true;
    }
    // Archives are asked in array order and the first one holding the id wins.
    for (int i = 0; i < count; ++i) {
        const XPackFile& pack = *packs[i];
        const int index = pack.FindElemFile(static_cast<unsigned long>(id));
        // Indexes from kMaxAddressableElems up count as absent; the reference keeps its index in
        // an unsigned short.
        if (index < 0 || static_cast<unsigned int>(index) >= kMaxAddressableElems) continue;
        ref.nElemFileID = id;
        ref.nPackIndex = static_cast<short>(pack.m_nSelfIndex);
        ref.nElemIndex = static_cast<unsigned short>(index);
        ref.nSize = pack.m_IndexTable[index].uSize;
        ref.nOffset = 0;
        return true;
    }
    return false;
}

// Returns the slot that holds the element of ref, reading it from this archive on a miss, or -1.
// The caller holds ms_ReadCritical for as long as it uses the slot.
int XPackFile::LoadElemToCache(XPackElemFileRef& ref) {
    // nCacheIndex is only a hint, because slots move when others are removed or replaced.
    int slot = FindElemFileInCache(ref.nElemFileID, ref.nCacheIndex);
    ref.nCacheIndex = static_cast<short>(slot);
    // The entry must still carry the id, so a reference kept across a close, or a reopen with a
    // different index, does not load the wrong element.
    if (slot < 0 && ref.nElemIndex < m_nElemFileCount && m_IndexTable[ref.nElemIndex].uId == ref.nElemFileID) {
        void* buffer = ReadElemFile(ref.nElemIndex);
        if (buffer) {
            slot = AddElemFileToCache(buffer, ref.nElemIndex);
            ref.nCacheIndex = static_cast<short>(slot);
        }
    }
    if (slot < 0) return -1;
    const XPackElemFileCache& cache = ms_ElemFileCache[slot];
    // The cache is searched by id alone, so the slot may hold another archive's element with the
    // same id; pack, position and size must all agree with the reference.
    const bool usable =
        cache.nPackIndex == ref.nPackIndex && cache.nElemIndex == ref.nElemIndex && cache.uSize == ref.nSize;
    return usable ? slot : -1;
}

unsigned long XPackFile::ElemFileRead(XPackElemFileRef& ref, void* dst, unsigned long len) {
    if (!dst || ref.nElemFileID == 0) return 0;
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    const int slot = LoadElemToCache(ref);
    if (slot < 0) return 0;
    return CopyAtPosition(ref, ms_ElemFileCache[slot].pBuffer, dst, len);
}

// Copies from the reference's position and advances it. With size 100, position 90 and len 20 it
// copies 10 bytes and leaves the position at 100; the next call returns 0.
unsigned long XPackFile::CopyAtPosition(XPackElemFileRef& ref, const void* elem, void* dst, unsigned long len) {
    if (ref.nOffset < 0) ref.nOffset = 0;
    const unsigned int pos = static_cast<unsigned int>(ref.nOffset);
    if (pos >= ref.nSize) {
        ref.nOffset = static_cast<int>(ref.nSize);
        return 0;
    }
    const unsigned long count = std::min<unsigned long>(len, ref.nSize - pos);
    std::memcpy(dst, static_cast<const unsigned char*>(elem) + pos, count);
    ref.nOffset = static_cast<int>(pos + count);
    return count;
}

void* XPackFile::GetElemFileBuffer(XPackElemFileRef& ref) {
    if (ref.nElemFileID == 0) return nullptr;
    std::lock_guard<std::mutex> lock(ms_ReadCritical);
    const int slot = LoadElemToCache(ref);
    if (slot < 0) return nullptr;
    void* buffer = ms_ElemFileCache[slot].pBuffer;
    // The buffer now belongs to the caller, who releases it with std::free. The slot is dropped
    // without freeing, and a later load of this element reads the archive again.
    ms_ElemFileCache[slot].pBuffer = nullptr;
    RemoveCacheSlot(slot);
    ref.nCacheIndex = -1;
    return buffer;
}

void* XPackFile::ReadElemFile(int index) {
    if (index < 0 || static_cast<unsigned int>(index) >= m_nElemFileCount) return nullptr;
    const XPackIndexInfo& entry = m_IndexTable[index];
    const uint32_t method = entry.Method();
    const uint32_t storedSize = entry.StoredSize();
    // Checked against the file before the element's buffer is allocated.
    if (static_cast<uint64_t>(entry.uOffset) + storedSize > m_uFileSize ||
        !XPackFormat::IsPlausibleElement(method, entry.uSize, storedSize)) {
        return nullptr;
    }
    // malloc(0) may return null, which would look like a failure, so an empty element gets one
    // byte.
    void* buffer = std::malloc(entry.uSize ? entry.uSize : 1);
    if (!buffer) return nullptr;
    if (!ExtractRead(buffer, entry.uSize, method, entry.uOffset, storedSize)) {
        std::free(buffer);
        return nullptr;
    }
    return buffer;
}

bool XPackFile::ExtractRead(void* dst, unsigned int size, long method, unsigned int offset, unsigned int storedSize) {
    // A plain element is stored as it is, so both sizes must match.
    if (method == XPackFormat::kMethodPlain) return storedSize == size && DirectRead(dst, offset, size);
    if (method != XPackFormat::kMethodLzma) return false;
    if (static_cast<uint64_t>(offset) + storedSize > m_uFileSize) return false;
    // Small streams are decoded where the read window holds them; larger ones are read whole first.
    unsigned char* source = m_ReadWindow.Bytes(*this, m_uFileSize, offset, storedSize);
    std::unique_ptr<unsigned char[]> stored;
    if (!source) {
        // The nothrow form turns a failed allocation into a false return instead of an exception.
        stored.reset(new (std::nothrow) unsigned char[storedSize ? storedSize : 1]);
        if (!stored || !DirectRead(stored.get(), offset, storedSize)) return false;
        source = stored.get();
    }
    unsigned int decoded = size;
    // The decoder can report success with fewer bytes than the capacity, so the length must also
    // equal the index's size.
    return CD_Decompress(source, storedSize, static_cast<unsigned char*>(dst), &decoded) && decoded == size;
}

bool XPackFile::DirectRead(void* dst, unsigned int offset, unsigned int len) {
    // Added in 64 bits: offset 0xFFFFFFF0 plus len 0x20 would wrap to 0x10 in 32 bits and pass.
    if (static_cast<uint64_t>(offset) + len > m_uFileSize) return false;
    if (const unsigned char* windowed = m_ReadWindow.Bytes(*this, m_uFileSize, offset, len)) {
        std::memcpy(dst, windowed, len);
        return true;
    }
    return ReadAt(offset, dst, len) == len;
}

int XPackFile::FindElemFileInCache(unsigned int id, int hint) {
    int found = -1;
    // The hint counts only if it is in range and its slot still holds this id; otherwise all used
    // slots are scanned.
    if (hint >= 0 && hint < ms_nNumElemFileCache && ms_ElemFileCache[hint].uId == id) {
        found = hint;
    } else {
        for (int i = 0; i < ms_nNumElemFileCache; ++i) {
            if (ms_ElemFileCache[i].uId == id) {
                found = i;
                break;
            }
        }
    }
    // Lookups count as use too, so finding an element already delays its eviction.
    if (found >= 0) ms_ElemFileCache[found].uLastUse = ++ms_uUseClock;
    return found;
}

// Takes ownership of buffer, which was allocated with malloc, and evicts a slot when the cache is
// full.
int XPackFile::AddElemFileToCache(void* buffer, int index) {
    int slot;
    if (ms_nNumElemFileCache < kMaxElemFileCache) {
        slot = ms_nNumElemFileCache++;
    } else {
        // True LRU: the slot used longest ago leaves, the lowest slot number winning ties.
        slot = 0;
        for (int i = 1; i < kMaxElemFileCache; ++i) {
            if (ms_ElemFileCache[i].uLastUse < ms_ElemFileCache[slot].uLastUse) slot = i;
        }
        FreeElemCache(slot);
    }
    XPackElemFileCache& cache = ms_ElemFileCache[slot];
    cache.pBuffer = buffer;
    cache.uId = m_IndexTable[index].uId;
    cache.uSize = m_IndexTable[index].uSize;
    cache.nPackIndex = m_nSelfIndex;
    cache.nElemIndex = index;
    cache.uLastUse = ++ms_uUseClock;
    return slot;
}

// Blanks the slot but leaves the count alone; the caller must refill the slot, remove it or reset
// the count.
void XPackFile::FreeElemCache(int slot) {
    std::free(ms_ElemFileCache[slot].pBuffer);
    ms_ElemFileCache[slot] = XPackElemFileCache();
}

// Fills the gap with the last slot and frees nothing, so the buffer must already be freed or
// handed over. With 5 slots in use, removing slot 1 moves slot 4 there and leaves 4.
void XPackFile::RemoveCacheSlot(int slot) {
    const int last = --ms_nNumElemFileCache;
    if (slot != last) ms_ElemFileCache[slot] = ms_ElemFileCache[last];
    ms_ElemFileCache[last] = XPackElemFileCache();
}
