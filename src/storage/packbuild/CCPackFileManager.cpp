/*
 * Builds, edits and unpacks pack archives, each held open in a numbered slot. An open slot keeps
 * its index in memory: adding an element writes its bytes to the file and updates that index, but
 * only ClosePack writes the index table and the header, so changes can be read back from disk only
 * after closing. New entries are appended unsorted, and SortIndex puts them in id order when a
 * lookup or an access by position needs it. A partner list beside the archive keeps names, times
 * and CRCs, and it is tied to the archive by the time and CRC in the header.
 */
#include "src/storage/packbuild/CCPackFileManager.h"

#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/base/Log.h"
#include "src/storage/base/CCAloneFile.h"
#include "src/storage/base/CCHash.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/pack/CDCompress.h"

namespace {

// Buffers for partner list paths are 4 bytes longer than this, to fit the ".txt" added to the
// archive's path.
constexpr size_t kPathBufferSize = 1024;
constexpr int kProgressStep = 100;

bool ById(const XPackIndexInfo& a, const XPackIndexInfo& b) {
    return a.uId < b.uId;
}

// A file that cannot be examined gets the current time, so the caller has a time to record either
// way.
unsigned int FileTime(const char* path) {
    struct stat info;
    if (::stat(path, &info) == 0) return static_cast<unsigned int>(info.st_mtime);
    return static_cast<unsigned int>(std::time(nullptr));
}

bool IsSeparator(char c) {
    return c == '/' || c == '\\';
}

// Seeking to the end flushes what is still buffered; a failed flush leaves the position short of
// the end the written bytes reach.
bool IsFlushedTo(ICCFile& file, uint64_t end) {
    const long position = file.Seek(0, SEEK_END);
    return position >= 0 && static_cast<uint64_t>(position) >= end;
}

}  // namespace

CCPackFileManager::~CCPackFileManager() {
    // Slots a caller left open are still finished; a failed write has printed its message.
    for (int i = 0; i < kMaxPackCount; ++i) static_cast<void>(ClosePack(i));
}

// The object must have been created with new and must not be touched after this call; the
// destructor closes the slots that are still open.
void CCPackFileManager::Release() {
    delete this;
}

void CCPackFileManager::SetElemFileRootPath(const char* root) {
    m_RootPath.clear();
    // A missing or overlong root leaves the root empty, and element paths are then used as given,
    // relative to the working directory.
    if (!root || !*root || std::strlen(root) > kMaxRootPath) return;
    m_RootPath = root;
    // This platform's separator: the root is joined with relative paths to open the files.
    if (!IsSeparator(m_RootPath.back())) m_RootPath += '/';
}

// Returns null both for a slot number out of range and for a slot without a file, so callers need
// just one test before they use the slot.
CCPackFileManager::PackSlot* CCPackFileManager::OpenSlot(int slot) {
    if (slot < 0 || slot >= kMaxPackCount || !m_Slots[slot].pFile) return nullptr;
    return &m_Slots[slot];
}

// A null pFile is what marks a slot as free, so this call also makes it available to OpenPack.
// Nothing is saved here: changes to keep must have gone through ClosePack first.
void CCPackFileManager::ClearSlot(PackSlot& pack) {
    if (pack.pFile) pack.pFile->Release();
    pack.pFile = nullptr;
    pack.header = XPackFileHeader();
    pack.index.clear();
    pack.index.shrink_to_fit();
    pack.nSorted = 0;
    pack.ids.clear();
    pack.uWriteOffset = 0;
    pack.bDirty = false;
    pack.path.clear();
    pack.partner.Clear();
}

// The first nSorted entries are already in id order and newer ones follow them. Only that tail is
// sorted and then merged in: with 1000 sorted entries and 1 new one, no full sort is done. Sorting
// moves entries, so positions and references taken before an add may point to another element
// afterwards.
void CCPackFileManager::SortIndex(PackSlot& pack) {
    if (pack.nSorted == pack.index.size()) return;
    const auto middle = pack.index.begin() + static_cast<std::ptrdiff_t>(pack.nSorted);
    std::sort(middle, pack.index.end(), ById);
    std::inplace_merge(pack.index.begin(), middle, pack.index.end(), ById);
    pack.nSorted = pack.index.size();
}

// Zero for openExisting starts a new archive at path; other values open an archive that must
// already exist, for reading and writing.
int CCPackFileManager::CreatePack(const char* path, int openExisting, int /*flag*/) {
    return OpenPack(path, openExisting == 0, "r+b");
}

int CCPackFileManager::OpenPackToRead(const char* path) {
    return OpenPack(path, false, "rb");
}

// Takes the lowest free slot and returns its number, or -1 with the slot cleared again on failure.
// Slot order matters later: when two archives hold the same id, searches over all slots report the
// lower one.
int CCPackFileManager::OpenPack(const char* path, bool create, const char* mode) {
    if (!path || !*path) return -1;
    int slot = 0;
    while (slot < kMaxPackCount && m_Slots[slot].pFile) ++slot;
    if (slot == kMaxPackCount) return -1;
    PackSlot& pack = m_Slots[slot];
    char fullPath[kPathBufferSize];
    CCf_GetFullPath(fullPath, path);
    pack.path = fullPath;
    unsigned char raw[XPackFormat::kHeaderSize] = {};
    if (create) {
        pack.pFile = CCf_CreateFile(fullPath);
        pack.header = XPackFileHeader();
        pack.header.uDataOffset = XPackFormat::kHeaderSize;
        pack.header.Encode(raw);
        if (!pack.pFile || pack.pFile->Write(raw, sizeof(raw)) != sizeof(raw)) {
            ClearSlot(pack);
            return -1;
        }
        pack.uWriteOffset = XPackFormat::kHeaderSize;
        // Dirty from the start, so that closing an archive with nothing added still writes a table
        // offset. The header written above has offset 0, which RefusalOfHeader rejects as below
        // 32.
        pack.bDirty = true;
        CreatePackPartner(slot);
        return slot;
    }
    if (CCf_IsFileExist(fullPath, false) != 0) pack.pFile = CCf_OpenFile(fullPath, mode, true);
    const char* refusal = RefusalOfHeader(pack, raw);
    std::vector<unsigned char> table;
    if (!refusal) {
        // The allocation comes after RefusalOfHeader has limited the count and checked that a
        // table of this size fits in the file, so a damaged count cannot ask for a huge buffer.
        table.resize(static_cast<size_t>(pack.header.uCount) * XPackFormat::kIndexEntrySize);
        const bool read = pack.pFile->Seek(static_cast<long>(pack.header.uIndexTableOffset), SEEK_SET) ==
                              static_cast<long>(pack.header.uIndexTableOffset) &&
                          pack.pFile->Read(table.data(), table.size()) == table.size();
        if (!read) refusal = "its index table cannot be read";
    }
    if (refusal) {
        engine::log("Error: [%s] is refused as a pack archive: %s", fullPath, refusal);
        ClearSlot(pack);
        return -1;
    }
    pack.index.resize(pack.header.uCount);
    for (uint32_t i = 0; i < pack.header.uCount; ++i) {
        pack.index[i].Decode(&table[i * XPackFormat::kIndexEntrySize]);
        pack.ids.insert(pack.index[i].uId);
    }
    // The order in the file is not relied on: with nSorted at 0, the first SortIndex sorts the
    // whole table.
    pack.nSorted = 0;
    // New data starts where the old table stands and overwrites it; the entries live on in memory
    // until ClosePack writes them behind the data. With the table at 5000, adding 300 stored bytes
    // moves the new table to 5300.
    pack.uWriteOffset = pack.header.uIndexTableOffset;
    // The result is ignored because an archive without a matching list is still usable, just
    // without names, times and CRCs.
    LoadPackPartner(slot);
    return slot;
}

// Returns null when the header is acceptable, otherwise the reason as text for the log. The
// decoded header stays in pack for the caller, and each test relies on the ones before it.
const char* CCPackFileManager::RefusalOfHeader(PackSlot& pack, unsigned char (&raw)[XPackFormat::kHeaderSize]) {
    if (!pack.pFile) return "it does not exist or cannot be opened";
    if (pack.pFile->Seek(0, SEEK_SET) != 0 || pack.pFile->Read(raw, sizeof(raw)) != sizeof(raw)) {
        return "it is shorter than a pack header";
    }
    pack.header.Decode(raw);
    if (pack.header.uFlag != XPackFormat::kSignature) return "it does not begin with the pack signature";
    // More elements than the index holds, or an index outside the file, is refused.
    if (pack.header.uCount > kMaxElemCount) return "its header counts more elements than an archive may hold";
    const uint64_t indexBytes = static_cast<uint64_t>(pack.header.uCount) * XPackFormat::kIndexEntrySize;
    // The sum is made in 64 bits, so an offset near 4 GB cannot wrap to a small number. For
    // example, 100 entries take 1600 bytes, so a table at 5000 needs a file of at least 6600
    // bytes.
    if (pack.header.uIndexTableOffset < XPackFormat::kHeaderSize ||
        pack.header.uIndexTableOffset + indexBytes > pack.pFile->GetSize()) {
        return "its index table lies outside the file";
    }
    return nullptr;
}

// Lets ScanAllPack report an id held by two archives once, from the lowest slot, which is also the
// one GetElemInfo picks.
bool CCPackFileManager::HeldByEarlierSlot(int slot, unsigned int id) const {
    for (int i = 0; i < slot; ++i) {
        if (m_Slots[i].pFile && m_Slots[i].ids.count(id)) return true;
    }
    return false;
}

// Writes at the current file position, so the caller has to seek first. The stored size and flags
// come back for the index entry, while the write offset is left for the caller to advance.
bool CCPackFileManager::AddBufferToFile(PackSlot& pack, const unsigned char* bytes, unsigned int length, bool useLzma,
                                        unsigned int& storedSize, unsigned int& flags) {
    storedSize = length;
    flags = 0;
    const unsigned char* out = bytes;
    if (useLzma && length > 0) {
        // The scratch buffer leaves room for output larger than the input: 1000 bytes ask for 1100
        // + 65536 = 66636. It only grows and is reused from one element to the next.
        const size_t need = static_cast<size_t>(length) * 11 / 10 + 65536;
        if (m_Scratch.size() < need) m_Scratch.resize(need);
        unsigned int compressed = length;
        // The compressed form is kept only when it is really smaller. Otherwise the original bytes
        // are stored with flags 0, and stored size and element size are equal, as
        // IsPlausibleElement demands of plain elements.
        if (CD_Compress(const_cast<unsigned char*>(bytes), length, m_Scratch.data(), &compressed, 5) &&
            compressed < length) {
            out = m_Scratch.data();
            storedSize = compressed;
            flags = XPackFormat::kMethodLzma;
        }
    }
    if (pack.pFile->Write(out, storedSize) != storedSize) {
        engine::log("Error: Cannot write XPackFileFragment");
        return false;
    }
    return true;
}

// Packs one file from below the root. This overload never replaces: an id already present in an
// open slot is an error, whereas the overload taking an ELEM_FILE_INFO overwrites.
bool CCPackFileManager::AddElemToPak(int slot, const char* relativePath) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack || !relativePath || !*relativePath) return false;
    if (pack->index.size() >= kMaxElemCount) {
        engine::log("Error: The elem file count in a single pak has reach %d!", static_cast<int>(kMaxElemCount));
        return false;
    }
    const std::string elemPath = m_RootPath + relativePath;
    // The hashed and recorded name starts at the root's final separator.
    const size_t nameStart = m_RootPath.empty() ? 0 : m_RootPath.size() - 1;
    const char* name = elemPath.c_str() + nameStart;
    if (elemPath.size() >= kPathBufferSize || std::strlen(name) >= sizeof(ELEM_FILE_INFO::szFileName)) {
        engine::log("Error: %s is too long a path!", elemPath.c_str());
        return false;
    }
    const unsigned int id = CC_GetFileNameHash(name);
    // All open slots are checked, not just the target, because an id has to lead to one element
    // across the archives open together. The ids sets answer this without sorting an index.
    for (const PackSlot& other : m_Slots) {
        if (other.pFile && other.ids.count(id)) {
            engine::log("Error: %s has the same id %X!", name, id);
            return false;
        }
    }
    ICCFile* file = CCf_OpenFile(elemPath.c_str(), "rb", false);
    if (!file) return false;
    const unsigned long size = file->GetSize();
    // An empty file counts as success but gets no entry, so a later lookup will not find it.
    if (size == 0) {
        file->Release();
        return true;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(file->GetBuffer());
    unsigned int storedSize = 0;
    unsigned int flags = 0;
    bool ok =
        bytes &&
        pack->pFile->Seek(static_cast<long>(pack->uWriteOffset), SEEK_SET) == static_cast<long>(pack->uWriteOffset) &&
        AddBufferToFile(*pack, bytes, static_cast<unsigned int>(size), true, storedSize, flags);
    // Offsets are 32-bit and stored sizes 27-bit: what cannot be addressed is refused.
    ok = ok && storedSize <= XPackFormat::kStoredSizeMask &&
         static_cast<uint64_t>(pack->uWriteOffset) + storedSize <= 0xFFFFFFFFull;
    // The CRC covers the original bytes, not the compressed ones, and is taken before Release
    // because bytes was obtained from the file object.
    const unsigned int crc = ok ? static_cast<unsigned int>(crc32(0L, bytes, static_cast<uInt>(size))) : 0;
    file->Release();
    // Bytes may already have been written at this point, but the write offset has not moved and no
    // entry exists, so the next element simply overwrites them.
    if (!ok) return false;

    XPackIndexInfo entry;
    entry.uId = id;
    entry.uOffset = pack->uWriteOffset;
    entry.uSize = static_cast<unsigned int>(size);
    // The size was checked against the 27-bit mask above, so it cannot run into the flag bits: 500
    // bytes stored with LZMA give 0x200001F4.
    entry.uCompressSizeFlag = storedSize | flags;
    pack->index.push_back(entry);
    pack->ids.insert(id);
    pack->uWriteOffset += storedSize;
    pack->bDirty = true;

    CCPackFilePartner::PACKPARTNER_ELEM_INFO record;
    record.nElemIndex = static_cast<int>(pack->index.size() - 1);
    record.uId = id;
    record.uSize = entry.uSize;
    record.uStoreSizeAndCompressFlag = entry.uCompressSizeFlag;
    record.uTime = FileTime(elemPath.c_str());
    record.uCRC = crc;
    std::strcpy(record.szFileName, name);
    return pack->partner.AddElem(record);
}

// Stores bytes that are already in their stored form, as GetElemStoreDataInPak returns them,
// without compressing or checking them against uSize. An id already in this slot is replaced;
// other slots are not searched.
bool CCPackFileManager::AddElemToPak(ELEM_FILE_INFO& info, void* storedBytes) {
    PackSlot* pack = OpenSlot(info.nPakIndex);
    if (!pack || !storedBytes || info.uId == 0 || info.uSize == 0 || info.uStoreSize == 0 ||
        info.uStoreSize > XPackFormat::kStoredSizeMask) {
        return false;
    }
    unsigned int pos = 0;
    const bool exists = FindElem(info.uId, info.nPakIndex, pos);
    if (!exists && pack->index.size() >= kMaxElemCount) {
        engine::log("Error: The elem file count in a single pak has reach %d!", static_cast<int>(kMaxElemCount));
        return false;
    }
    // A replacement reuses the old place if it fits. An element of 500 stored bytes replaced by
    // one of 300 keeps its offset, but its recorded size is now 300, so a later one of 400 goes to
    // the write offset.
    const bool inPlace = exists && pack->index[pos].StoredSize() >= info.uStoreSize;
    const unsigned int offset = inPlace ? pack->index[pos].uOffset : pack->uWriteOffset;
    if (!inPlace && static_cast<uint64_t>(offset) + info.uStoreSize > 0xFFFFFFFFull) return false;
    if (pack->pFile->Seek(static_cast<long>(offset), SEEK_SET) != static_cast<long>(offset) ||
        pack->pFile->Write(storedBytes, info.uStoreSize) != info.uStoreSize) {
        engine::log("Error: Cannot write XPackFileFragment");
        return false;
    }
    if (exists) {
        CCPackFilePartner::PACKPARTNER_ELEM_INFO old;
        if (pack->partner.GetElemInfo(info.uId, old) && strcasecmp(old.szFileName, info.szFileName) != 0) {
            engine::log("WARNING : Elem file [%s]of ID [%x] has been replace with [%s].", info.szFileName, info.uId,
                        old.szFileName);
        }
    } else {
        XPackIndexInfo fresh;
        fresh.uId = info.uId;
        pack->index.push_back(fresh);
        pack->ids.insert(info.uId);
        // The new entry sits behind the sorted part, and nSorted is not raised, so the next
        // SortIndex moves it into place. pos holds only until then.
        pos = static_cast<unsigned int>(pack->index.size() - 1);
    }
    XPackIndexInfo& entry = pack->index[pos];
    entry.uSize = info.uSize;
    // Flags and size share one field, so flag bits outside the top 5 are masked off before they
    // could alter the size.
    entry.uCompressSizeFlag = (info.uCompressFlag & XPackFormat::kFlagsMask) | info.uStoreSize;
    if (!inPlace) {
        entry.uOffset = offset;
        pack->uWriteOffset += info.uStoreSize;
    }
    pack->bDirty = true;

    CCPackFilePartner::PACKPARTNER_ELEM_INFO record;
    record.nElemIndex = static_cast<int>(pos);
    record.uId = info.uId;
    record.uSize = info.uSize;
    record.uStoreSizeAndCompressFlag = entry.uCompressSizeFlag;
    record.uTime = info.uTime;
    record.uCRC = info.uCRC;
    // This copies by the record's array size and FillInfo copies back by the size of the array in
    // ELEM_FILE_INFO, so the two name arrays must stay equally long.
    std::memcpy(record.szFileName, info.szFileName, sizeof(record.szFileName));
    record.szFileName[sizeof(record.szFileName) - 1] = '\0';
    return pack->partner.AddElem(record);
}

// Adds a folder and its subfolders depth first. relative is either empty or ends in a separator,
// since names are appended to it directly. The first element that cannot be added ends the whole
// walk, but what was added before stays in the slot.
bool CCPackFileManager::WalkFolder(int slot, const std::string& relative, int& added) {
    const std::string folder = m_RootPath + relative;
    std::error_code error;
    std::vector<std::string> names;
    for (std::filesystem::directory_iterator it(folder.empty() ? "." : folder, error), end; !error && it != end;
         it.increment(error)) {
        names.push_back(it->path().filename().string());
    }
    if (error) return false;
    // A fixed order makes the same folder give the same archive.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string childRelative = relative + name;
        // A link is never followed into a folder: it counts as a file, as the filter sees it.
        const std::filesystem::file_status status = std::filesystem::symlink_status(m_RootPath + childRelative, error);
        // An entry whose status cannot be read is passed over, unlike a folder that cannot be
        // listed, which fails the walk.
        if (error) continue;
        if (std::filesystem::is_directory(status)) {
            if (!WalkFolder(slot, childRelative + "/", added)) return false;
        } else if (m_pFilter && m_pFilter(name.c_str())) {
            if (!AddElemToPak(slot, childRelative.c_str())) return false;
            if (++added % kProgressStep == 0) {
                engine::log("Packed %d files", added);
            }
        }
    }
    return true;
}

bool CCPackFileManager::AddFolderToPak(int slot, const char* folder, int (*filter)(const char*)) {
    if (!OpenSlot(slot) || !folder || !filter) return false;
    m_nCurrentSlot = slot;
    m_pFilter = filter;
    // "." becomes an empty path, so that names come out as "/a.txt" and not "/./a.txt", which
    // would be hashed as a different string.
    std::string relative = std::strcmp(folder, ".") == 0 ? std::string() : std::string(folder);
    if (!relative.empty() && !IsSeparator(relative.back())) relative += '/';
    int added = 0;
    const bool ok = WalkFolder(m_nCurrentSlot, relative, added);
    engine::log("Packed %d files", added);
    return ok;
}

// Writes the index and header if the slot has changes, then frees the slot. The slot is freed even
// when writing fails, so a failed close cannot be repeated.
bool CCPackFileManager::ClosePack(int slot) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack) return false;
    bool ok = true;
    if (pack->bDirty) {
        // The table on disk is to be in id order, and entries added since the last lookup are
        // still unsorted at this point.
        SortIndex(*pack);
        std::vector<unsigned char> table(pack->index.size() * XPackFormat::kIndexEntrySize);
        for (size_t i = 0; i < pack->index.size(); ++i) pack->index[i].Encode(&table[i * XPackFormat::kIndexEntrySize]);
        pack->header.uCount = static_cast<uint32_t>(pack->index.size());
        // This CRC covers the encoded index table only, not the element data. Together with
        // uPakTime it goes into both the header and the partner list, and LoadPackPartner compares
        // the two.
        pack->header.uCrc32 = static_cast<uint32_t>(crc32(0L, table.data(), static_cast<uInt>(table.size())));
        pack->header.uIndexTableOffset = pack->uWriteOffset;
        pack->header.uPakTime = static_cast<uint32_t>(std::time(nullptr));
        unsigned char raw[XPackFormat::kHeaderSize];
        pack->header.Encode(raw);
        // The steps stop at the first failure, so the header is not written unless the table was.
        // The last step catches buffered bytes that never reached the file.
        ok = pack->pFile->Seek(static_cast<long>(pack->uWriteOffset), SEEK_SET) ==
                 static_cast<long>(pack->uWriteOffset) &&
             pack->pFile->Write(table.data(), table.size()) == table.size() && pack->pFile->Seek(0, SEEK_SET) == 0 &&
             pack->pFile->Write(raw, sizeof(raw)) == sizeof(raw) &&
             IsFlushedTo(*pack->pFile, static_cast<uint64_t>(pack->uWriteOffset) + table.size());
        if (!ok) engine::log("Error: Cannot write XPackFileFragment");
        char partnerPath[kPathBufferSize + 4];
        // The partner list is saved only after the archive itself was written, as it carries the
        // time and CRC of the new header.
        if (ok && GetPackPartnerFileName(slot, partnerPath) &&
            !pack->partner.Save(partnerPath, pack->header.uPakTime, pack->header.uCrc32)) {
            engine::log("Error: Cannot write the elem list [%s]", partnerPath);
            ok = false;
        }
    }
    ClearSlot(*pack);
    return ok;
}

// Sorts the index first if needed, then searches it by halves. Without a match pos is the place
// where the id would be inserted, possibly one past the last entry, so use it only when the result
// is true.
bool CCPackFileManager::FindElem(unsigned int id, int slot, unsigned int& pos) {
    PackSlot* pack = OpenSlot(slot);
    pos = 0;
    if (!pack) return false;
    SortIndex(*pack);
    const auto it = std::lower_bound(pack->index.begin(), pack->index.end(), id,
                                     [](const XPackIndexInfo& e, unsigned int value) { return e.uId < value; });
    pos = static_cast<unsigned int>(it - pack->index.begin());
    return it != pack->index.end() && it->uId == id;
}

int CCPackFileManager::GetElemCountInPak(int slot) {
    PackSlot* pack = OpenSlot(slot);
    return pack ? static_cast<int>(pack->index.size()) : 0;
}

// Checks nothing: the slot must be open, pos must be in range, and the index must be sorted if
// nElemIndex is to stay valid for the calls that take an index. Without a partner record, name,
// time and CRC keep their defaults.
void CCPackFileManager::FillInfo(int slot, unsigned int pos, ELEM_FILE_INFO& info) {
    PackSlot& pack = m_Slots[slot];
    const XPackIndexInfo& entry = pack.index[pos];
    info = ELEM_FILE_INFO();
    info.nPakIndex = slot;
    info.nElemIndex = static_cast<int>(pos);
    info.uId = entry.uId;
    info.uSize = entry.uSize;
    info.uStoreSize = entry.StoredSize();
    info.uCompressFlag = entry.uCompressSizeFlag & XPackFormat::kFlagsMask;
    CCPackFilePartner::PACKPARTNER_ELEM_INFO record;
    if (pack.partner.GetElemInfo(entry.uId, record)) {
        info.uTime = record.uTime;
        info.uCRC = record.uCRC;
        std::memcpy(info.szFileName, record.szFileName, sizeof(info.szFileName));
    }
}

bool CCPackFileManager::GetElemInfo(unsigned int id, ELEM_FILE_INFO& info) {
    for (int slot = 0; slot < kMaxPackCount; ++slot) {
        unsigned int pos;
        // The ids set is asked first, so only an archive that holds the id has its index sorted
        // and searched.
        if (m_Slots[slot].pFile && m_Slots[slot].ids.count(id) && FindElem(id, slot, pos)) {
            FillInfo(slot, pos, info);
            return true;
        }
    }
    info = ELEM_FILE_INFO();
    return false;
}

bool CCPackFileManager::GetElemInfo(const char* name, ELEM_FILE_INFO& info) {
    if (!name || std::strlen(name) > 259) {
        info = ELEM_FILE_INFO();
        return false;
    }
    if (!GetElemInfo(CC_GetFileNameHash(name), info)) return false;
    // Without a partner record the name is unknown, but the one asked for has the matching hash,
    // so it is filled in.
    if (!info.szFileName[0]) {
        std::strncpy(info.szFileName, name, sizeof(info.szFileName) - 1);
        info.szFileName[sizeof(info.szFileName) - 1] = '\0';
    }
    return true;
}

bool CCPackFileManager::ReadAt(PackSlot& pack, unsigned int offset, void* buffer, unsigned int length) {
    const uint64_t fileSize = pack.pFile->GetSize();
    // Added in 64 bits: in 32 bits, offset 0xFFFFFFF0 plus length 0x20 would wrap to 0x10 and pass
    // the test.
    if (static_cast<uint64_t>(offset) + length > fileSize) return false;
    return pack.pFile->Seek(static_cast<long>(offset), SEEK_SET) == static_cast<long>(offset) &&
           pack.pFile->Read(buffer, length) == length;
}

// Copies the stored bytes as they are, still compressed. The result is their count, and 0 when the
// buffer is too small, the index is out of range or the read fails.
unsigned int CCPackFileManager::GetElemStoreDataInPak(int slot, int index, void* buffer, unsigned int size) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack || !buffer || index < 0 || static_cast<size_t>(index) >= pack->index.size()) return 0;
    SortIndex(*pack);
    const XPackIndexInfo& entry = pack->index[index];
    const unsigned int stored = entry.StoredSize();
    if (size < stored || !ReadAt(*pack, entry.uOffset, buffer, stored)) return 0;
    return stored;
}

bool CCPackFileManager::IsElemInFile(int slot, int index) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack || index < 0 || static_cast<size_t>(index) >= pack->index.size()) return false;
    SortIndex(*pack);
    const XPackIndexInfo& entry = pack->index[index];
    return static_cast<uint64_t>(entry.uOffset) + entry.StoredSize() <= pack->pFile->GetSize();
}

bool CCPackFileManager::GetIndexEntry(int slot, unsigned int index, XPackIndexInfo& entry) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack || index >= pack->index.size()) return false;
    SortIndex(*pack);
    entry = pack->index[index];
    return true;
}

// Fills buffer with exactly size decoded bytes or returns false. For plain elements storedSize is
// not used; size bytes are read directly.
bool CCPackFileManager::ReadElemBufferFromPak(int slot, unsigned int offset, unsigned int storedSize,
                                              unsigned int method, void* buffer, unsigned int size) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack || !buffer) return false;
    if (method == XPackFormat::kMethodPlain) return ReadAt(*pack, offset, buffer, size);
    if (method != XPackFormat::kMethodLzma) return false;
    // There is nothing to decode without stored bytes. Through AllocBufferAndReadElemFile this
    // happens only with size 0, because its plausibility check allows 0 * 16384 = 0 bytes.
    if (storedSize == 0) {
        std::memset(buffer, 0, size);
        return true;
    }
    std::unique_ptr<unsigned char[]> stored(new (std::nothrow) unsigned char[storedSize]);
    if (!stored || !ReadAt(*pack, offset, stored.get(), storedSize)) return false;
    unsigned int decoded = size;
    // A stream that decodes to fewer bytes than the index promises counts as a failure, so no
    // partly filled buffer is passed on as a whole element.
    return CD_Decompress(stored.get(), storedSize, static_cast<unsigned char*>(buffer), &decoded) && decoded == size;
}

// Returns the whole decoded element, to be freed by the caller with std::free, or null with size 0
// on failure.
void* CCPackFileManager::AllocBufferAndReadElemFile(int slot, unsigned int index, unsigned int& size) {
    size = 0;
    PackSlot* pack = OpenSlot(slot);
    if (!pack || index >= pack->index.size()) return nullptr;
    SortIndex(*pack);
    const XPackIndexInfo entry = pack->index[index];
    // The element size is checked against its stored bytes before anything is allocated.
    if (!XPackFormat::IsPlausibleElement(entry.Method(), entry.uSize, entry.StoredSize()) ||
        static_cast<uint64_t>(entry.uOffset) + entry.StoredSize() > pack->pFile->GetSize()) {
        return nullptr;
    }
    // At least one byte is requested, because malloc(0) may return null and an empty element would
    // then look like a failure.
    void* buffer = std::malloc(entry.uSize ? entry.uSize : 1);
    if (!buffer) return nullptr;
    const bool ok = ReadElemBufferFromPak(slot, entry.uOffset, entry.StoredSize(), entry.Method(), buffer, entry.uSize);
    pack->pFile->Seek(static_cast<long>(pack->uWriteOffset), SEEK_SET);
    if (!ok) {
        std::free(buffer);
        return nullptr;
    }
    size = entry.uSize;
    return buffer;
}

bool CCPackFileManager::UnpackElemByIndex(int slot, unsigned int index, const char* outPath) {
    unsigned int size = 0;
    void* buffer = AllocBufferAndReadElemFile(slot, index, size);
    if (!buffer) return false;
    CCAloneFile* out = CCf_CreateFile(outPath);
    const bool ok = out && out->Write(buffer, size) == size;
    if (out) out->Release();
    std::free(buffer);
    return ok;
}

// FindElem sorts the index, so the position it gives matches the order UnpackElemByIndex uses.
bool CCPackFileManager::UnpackElemByID(int slot, unsigned int id, const char* outPath) {
    unsigned int pos;
    return FindElem(id, slot, pos) && UnpackElemByIndex(slot, pos, outPath);
}

bool CCPackFileManager::UnpackElem(int slot, const char* name, const char* outPath) {
    return name && *name && UnpackElemByID(slot, CC_GetFileNameHash(name), outPath);
}

// Visits the elements slot by slot, in id order within each. A callback returning 0 ends the scan
// with false, and the element it was called for is already counted; a null callback just counts.
bool CCPackFileManager::ScanAllPack(int (*callback)(ELEM_FILE_INFO&, void*), void* context, int& count,
                                    const char* namePrefix) {
    count = 0;
    const size_t prefixLength = namePrefix ? std::strlen(namePrefix) : 0;
    for (int slot = 0; slot < kMaxPackCount; ++slot) {
        PackSlot* pack = OpenSlot(slot);
        if (!pack) continue;
        SortIndex(*pack);
        for (unsigned int pos = 0; pos < pack->index.size(); ++pos) {
            if (HeldByEarlierSlot(slot, pack->index[pos].uId)) continue;
            ELEM_FILE_INFO info;
            FillInfo(slot, pos, info);
            // The names come from the partner list, so with a prefix given, elements that have no
            // recorded name are left out.
            if (prefixLength && std::strncmp(info.szFileName, namePrefix, prefixLength) != 0) continue;
            ++count;
            if (callback && callback(info, context) == 0) return false;
        }
    }
    return true;
}

// out must hold 1028 bytes: up to 1023 characters of path, 4 for ".txt" and the terminating zero.
bool CCPackFileManager::GetPackPartnerFileName(int slot, char* out) {
    PackSlot* pack = OpenSlot(slot);
    if (!pack || !out) return false;
    std::snprintf(out, kPathBufferSize + 4, "%s.txt", pack->path.c_str());
    return true;
}

bool CCPackFileManager::LoadPackPartner(int slot) {
    PackSlot* pack = OpenSlot(slot);
    char partnerPath[kPathBufferSize + 4];
    if (!pack || !GetPackPartnerFileName(slot, partnerPath)) return false;
    // A list that loads must also agree with the header in element count, time and CRC, so one
    // left over from an earlier build of the archive is not used.
    if (pack->partner.Load(partnerPath) && pack->partner.IsPartnerMatch(static_cast<int>(pack->header.uCount),
                                                                        pack->header.uPakTime, pack->header.uCrc32)) {
        return true;
    }
    engine::log("ERROR : elem list is not match to the pak file [%s] .", pack->path.c_str());
    // A stale list would give wrong names and CRCs: lookups go without them instead.
    pack->partner.Clear();
    return false;
}

bool CCPackFileManager::CreatePackPartner(int slot) {
    PackSlot* pack = OpenSlot(slot);
    return pack && pack->partner.Init();
}
