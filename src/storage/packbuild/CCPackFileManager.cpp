#include "src/storage/packbuild/CCPackFileManager.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "engine/base/Log.h"
#include "src/storage/base/CCAloneFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/base/CCHash.h"
#include "src/storage/pack/CDCompress.h"

namespace {

constexpr size_t kPathBufferSize = 1024;
constexpr int kProgressStep = 100;

bool ById(const XPackIndexInfo& a, const XPackIndexInfo& b) { return a.uId < b.uId; }

unsigned int FileTime(const char* path) {
  struct stat info;
  if (::stat(path, &info) == 0) return static_cast<unsigned int>(info.st_mtime);
  return static_cast<unsigned int>(std::time(nullptr));
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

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

void CCPackFileManager::Release() { delete this; }

void CCPackFileManager::SetElemFileRootPath(const char* root) {
  m_RootPath.clear();
  if (!root || !*root || std::strlen(root) > kMaxRootPath) return;
  m_RootPath = root;
  // This platform's separator: the root is joined with relative paths to open the files.
  if (!IsSeparator(m_RootPath.back())) m_RootPath += '/';
}

CCPackFileManager::PackSlot* CCPackFileManager::OpenSlot(int slot) {
  if (slot < 0 || slot >= kMaxPackCount || !m_Slots[slot].pFile) return nullptr;
  return &m_Slots[slot];
}

void CCPackFileManager::ClearSlot(PackSlot& s) {
  if (s.pFile) s.pFile->Release();
  s.pFile = nullptr;
  s.header = XPackFileHeader();
  s.index.clear();
  s.index.shrink_to_fit();
  s.nSorted = 0;
  s.ids.clear();
  s.uWriteOffset = 0;
  s.bDirty = false;
  s.path.clear();
  s.partner.Clear();
}

void CCPackFileManager::SortIndex(PackSlot& s) {
  if (s.nSorted == s.index.size()) return;
  const auto middle = s.index.begin() + static_cast<std::ptrdiff_t>(s.nSorted);
  std::sort(middle, s.index.end(), ById);
  std::inplace_merge(s.index.begin(), middle, s.index.end(), ById);
  s.nSorted = s.index.size();
}

int CCPackFileManager::CreatePack(const char* path, int openExisting, int /*flag*/) {
  return OpenPack(path, openExisting == 0, "r+b");
}

int CCPackFileManager::OpenPackToRead(const char* path) { return OpenPack(path, false, "rb"); }

int CCPackFileManager::OpenPack(const char* path, bool create, const char* mode) {
  if (!path || !*path) return -1;
  int slot = 0;
  while (slot < kMaxPackCount && m_Slots[slot].pFile) ++slot;
  if (slot == kMaxPackCount) return -1;
  PackSlot& s = m_Slots[slot];
  char fullPath[kPathBufferSize];
  CCf_GetFullPath(fullPath, path);
  s.path = fullPath;
  unsigned char raw[XPackFormat::kHeaderSize] = {};
  if (create) {
    s.pFile = CCf_CreateFile(fullPath);
    s.header = XPackFileHeader();
    s.header.uDataOffset = XPackFormat::kHeaderSize;
    s.header.Encode(raw);
    if (!s.pFile || s.pFile->Write(raw, sizeof(raw)) != sizeof(raw)) {
      ClearSlot(s);
      return -1;
    }
    s.uWriteOffset = XPackFormat::kHeaderSize;
    s.bDirty = true;
    CreatePackPartner(slot);
    return slot;
  }
  bool ok = CCf_IsFileExist(fullPath, false) != 0;
  if (ok) s.pFile = CCf_OpenFile(fullPath, mode, true);
  ok = ok && s.pFile && s.pFile->Seek(0, SEEK_SET) == 0 && s.pFile->Read(raw, sizeof(raw)) == sizeof(raw);
  if (ok) s.header.Decode(raw);
  const uint64_t fileSize = ok ? s.pFile->GetSize() : 0;
  const uint64_t indexBytes = static_cast<uint64_t>(s.header.uCount) * XPackFormat::kIndexEntrySize;
  // More elements than the index holds, or an index outside the file, is refused.
  ok = ok && s.header.uFlag == XPackFormat::kSignature && s.header.uCount <= kMaxElemCount &&
       s.header.uIndexTableOffset >= XPackFormat::kHeaderSize && s.header.uIndexTableOffset + indexBytes <= fileSize;
  std::vector<unsigned char> table;
  if (ok) {
    table.resize(indexBytes);
    ok = s.pFile->Seek(static_cast<long>(s.header.uIndexTableOffset), SEEK_SET) ==
             static_cast<long>(s.header.uIndexTableOffset) &&
         s.pFile->Read(table.data(), table.size()) == table.size();
  }
  if (!ok) {
    ClearSlot(s);
    return -1;
  }
  s.index.resize(s.header.uCount);
  for (uint32_t i = 0; i < s.header.uCount; ++i) {
    s.index[i].Decode(&table[i * XPackFormat::kIndexEntrySize]);
    s.ids.insert(s.index[i].uId);
  }
  s.nSorted = 0;
  s.uWriteOffset = s.header.uIndexTableOffset;
  LoadPackPartner(slot);
  return slot;
}

bool CCPackFileManager::HeldByEarlierSlot(int slot, unsigned int id) const {
  for (int i = 0; i < slot; ++i) {
    if (m_Slots[i].pFile && m_Slots[i].ids.count(id)) return true;
  }
  return false;
}

bool CCPackFileManager::AddBufferToFile(PackSlot& s, const unsigned char* bytes, unsigned int length, bool useLzma,
                                        unsigned int& storedSize, unsigned int& flags) {
  storedSize = length;
  flags = 0;
  const unsigned char* out = bytes;
  if (useLzma && length > 0) {
    const size_t need = static_cast<size_t>(length) * 11 / 10 + 65536;
    if (m_Scratch.size() < need) m_Scratch.resize(need);
    unsigned int compressed = length;
    if (CD_Compress(const_cast<unsigned char*>(bytes), length, m_Scratch.data(), &compressed, 5) &&
        compressed < length) {
      out = m_Scratch.data();
      storedSize = compressed;
      flags = XPackFormat::kMethodLzma;
    }
  }
  if (s.pFile->Write(out, storedSize) != storedSize) {
    engine::log("Error: Cannot write XPackFileFragment");
    return false;
  }
  return true;
}

bool CCPackFileManager::AddElemToPak(int slot, const char* relativePath) {
  PackSlot* s = OpenSlot(slot);
  if (!s || !relativePath || !*relativePath) return false;
  if (s->index.size() >= kMaxElemCount) {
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
  for (const PackSlot& other : m_Slots) {
    if (other.pFile && other.ids.count(id)) {
      engine::log("Error: %s has the same id %X!", name, id);
      return false;
    }
  }
  ICCFile* file = CCf_OpenFile(elemPath.c_str(), "rb", false);
  if (!file) return false;
  const unsigned long size = file->GetSize();
  if (size == 0) {
    file->Release();
    return true;
  }
  const unsigned char* bytes = static_cast<const unsigned char*>(file->GetBuffer());
  unsigned int storedSize = 0;
  unsigned int flags = 0;
  bool ok = bytes && s->pFile->Seek(static_cast<long>(s->uWriteOffset), SEEK_SET) == static_cast<long>(s->uWriteOffset) &&
            AddBufferToFile(*s, bytes, static_cast<unsigned int>(size), true, storedSize, flags);
  // Offsets are 32-bit and stored sizes 27-bit: what cannot be addressed is refused.
  ok = ok && storedSize <= XPackFormat::kStoredSizeMask &&
       static_cast<uint64_t>(s->uWriteOffset) + storedSize <= 0xFFFFFFFFull;
  const unsigned int crc = ok ? static_cast<unsigned int>(crc32(0L, bytes, static_cast<uInt>(size))) : 0;
  file->Release();
  if (!ok) return false;

  XPackIndexInfo entry;
  entry.uId = id;
  entry.uOffset = s->uWriteOffset;
  entry.uSize = static_cast<unsigned int>(size);
  entry.uCompressSizeFlag = storedSize | flags;
  s->index.push_back(entry);
  s->ids.insert(id);
  s->uWriteOffset += storedSize;
  s->bDirty = true;

  CCPackFilePartner::PACKPARTNER_ELEM_INFO record;
  record.nElemIndex = static_cast<int>(s->index.size() - 1);
  record.uId = id;
  record.uSize = entry.uSize;
  record.uStoreSizeAndCompressFlag = entry.uCompressSizeFlag;
  record.uTime = FileTime(elemPath.c_str());
  record.uCRC = crc;
  std::strcpy(record.szFileName, name);
  return s->partner.AddElem(record);
}

bool CCPackFileManager::AddElemToPak(ELEM_FILE_INFO& info, void* storedBytes) {
  PackSlot* s = OpenSlot(info.nPakIndex);
  if (!s || !storedBytes || info.uId == 0 || info.uSize == 0 || info.uStoreSize == 0 ||
      info.uStoreSize > XPackFormat::kStoredSizeMask) {
    return false;
  }
  unsigned int pos = 0;
  const bool exists = FindElem(info.uId, info.nPakIndex, pos);
  if (!exists && s->index.size() >= kMaxElemCount) {
    engine::log("Error: The elem file count in a single pak has reach %d!", static_cast<int>(kMaxElemCount));
    return false;
  }
  const bool inPlace = exists && s->index[pos].StoredSize() >= info.uStoreSize;
  const unsigned int offset = inPlace ? s->index[pos].uOffset : s->uWriteOffset;
  if (!inPlace && static_cast<uint64_t>(offset) + info.uStoreSize > 0xFFFFFFFFull) return false;
  if (s->pFile->Seek(static_cast<long>(offset), SEEK_SET) != static_cast<long>(offset) ||
      s->pFile->Write(storedBytes, info.uStoreSize) != info.uStoreSize) {
    engine::log("Error: Cannot write XPackFileFragment");
    return false;
  }
  if (exists) {
    CCPackFilePartner::PACKPARTNER_ELEM_INFO old;
    if (s->partner.GetElemInfo(info.uId, old) && strcasecmp(old.szFileName, info.szFileName) != 0) {
      engine::log("WARNING : Elem file [%s]of ID [%x] has been replace with [%s].", info.szFileName, info.uId,
                  old.szFileName);
    }
  } else {
    XPackIndexInfo fresh;
    fresh.uId = info.uId;
    s->index.push_back(fresh);
    s->ids.insert(info.uId);
    pos = static_cast<unsigned int>(s->index.size() - 1);
  }
  XPackIndexInfo& entry = s->index[pos];
  entry.uSize = info.uSize;
  entry.uCompressSizeFlag = (info.uCompressFlag & XPackFormat::kFlagsMask) | info.uStoreSize;
  if (!inPlace) {
    entry.uOffset = offset;
    s->uWriteOffset += info.uStoreSize;
  }
  s->bDirty = true;

  CCPackFilePartner::PACKPARTNER_ELEM_INFO record;
  record.nElemIndex = static_cast<int>(pos);
  record.uId = info.uId;
  record.uSize = info.uSize;
  record.uStoreSizeAndCompressFlag = entry.uCompressSizeFlag;
  record.uTime = info.uTime;
  record.uCRC = info.uCRC;
  std::memcpy(record.szFileName, info.szFileName, sizeof(record.szFileName));
  record.szFileName[sizeof(record.szFileName) - 1] = '\0';
  return s->partner.AddElem(record);
}

bool CCPackFileManager::WalkFolder(int slot, const std::string& relative, int& added) {
  const std::string folder = m_RootPath + relative;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return false;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  }
  ::closedir(dir);
  // A fixed order makes the same folder give the same archive.
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const std::string childRelative = relative + name;
    struct stat info;
    if (::lstat((m_RootPath + childRelative).c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) {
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
  std::string relative = std::strcmp(folder, ".") == 0 ? std::string() : std::string(folder);
  if (!relative.empty() && !IsSeparator(relative.back())) relative += '/';
  int added = 0;
  const bool ok = WalkFolder(m_nCurrentSlot, relative, added);
  engine::log("Packed %d files", added);
  return ok;
}

bool CCPackFileManager::ClosePack(int slot) {
  PackSlot* s = OpenSlot(slot);
  if (!s) return false;
  bool ok = true;
  if (s->bDirty) {
    SortIndex(*s);
    std::vector<unsigned char> table(s->index.size() * XPackFormat::kIndexEntrySize);
    for (size_t i = 0; i < s->index.size(); ++i) s->index[i].Encode(&table[i * XPackFormat::kIndexEntrySize]);
    s->header.uCount = static_cast<uint32_t>(s->index.size());
    s->header.uCrc32 = static_cast<uint32_t>(crc32(0L, table.data(), static_cast<uInt>(table.size())));
    s->header.uIndexTableOffset = s->uWriteOffset;
    s->header.uPakTime = static_cast<uint32_t>(std::time(nullptr));
    unsigned char raw[XPackFormat::kHeaderSize];
    s->header.Encode(raw);
    ok = s->pFile->Seek(static_cast<long>(s->uWriteOffset), SEEK_SET) == static_cast<long>(s->uWriteOffset) &&
         s->pFile->Write(table.data(), table.size()) == table.size() && s->pFile->Seek(0, SEEK_SET) == 0 &&
         s->pFile->Write(raw, sizeof(raw)) == sizeof(raw) &&
         IsFlushedTo(*s->pFile, static_cast<uint64_t>(s->uWriteOffset) + table.size());
    if (!ok) engine::log("Error: Cannot write XPackFileFragment");
    char partnerPath[kPathBufferSize + 4];
    if (ok && GetPackPartnerFileName(slot, partnerPath) &&
        !s->partner.Save(partnerPath, s->header.uPakTime, s->header.uCrc32)) {
      engine::log("Error: Cannot write the elem list [%s]", partnerPath);
      ok = false;
    }
  }
  ClearSlot(*s);
  return ok;
}

bool CCPackFileManager::FindElem(unsigned int id, int slot, unsigned int& pos) {
  PackSlot* s = OpenSlot(slot);
  pos = 0;
  if (!s) return false;
  SortIndex(*s);
  const auto it = std::lower_bound(s->index.begin(), s->index.end(), id,
                                   [](const XPackIndexInfo& e, unsigned int value) { return e.uId < value; });
  pos = static_cast<unsigned int>(it - s->index.begin());
  return it != s->index.end() && it->uId == id;
}

int CCPackFileManager::GetElemCountInPak(int slot) {
  PackSlot* s = OpenSlot(slot);
  return s ? static_cast<int>(s->index.size()) : 0;
}

void CCPackFileManager::FillInfo(int slot, unsigned int pos, ELEM_FILE_INFO& info) {
  PackSlot& s = m_Slots[slot];
  const XPackIndexInfo& entry = s.index[pos];
  info = ELEM_FILE_INFO();
  info.nPakIndex = slot;
  info.nElemIndex = static_cast<int>(pos);
  info.uId = entry.uId;
  info.uSize = entry.uSize;
  info.uStoreSize = entry.StoredSize();
  info.uCompressFlag = entry.uCompressSizeFlag & XPackFormat::kFlagsMask;
  CCPackFilePartner::PACKPARTNER_ELEM_INFO record;
  if (s.partner.GetElemInfo(entry.uId, record)) {
    info.uTime = record.uTime;
    info.uCRC = record.uCRC;
    std::memcpy(info.szFileName, record.szFileName, sizeof(info.szFileName));
  }
}

bool CCPackFileManager::GetElemInfo(unsigned int id, ELEM_FILE_INFO& info) {
  for (int slot = 0; slot < kMaxPackCount; ++slot) {
    unsigned int pos;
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
  if (!info.szFileName[0]) {
    std::strncpy(info.szFileName, name, sizeof(info.szFileName) - 1);
    info.szFileName[sizeof(info.szFileName) - 1] = '\0';
  }
  return true;
}

bool CCPackFileManager::ReadAt(PackSlot& s, unsigned int offset, void* buffer, unsigned int length) {
  const uint64_t fileSize = s.pFile->GetSize();
  if (static_cast<uint64_t>(offset) + length > fileSize) return false;
  return s.pFile->Seek(static_cast<long>(offset), SEEK_SET) == static_cast<long>(offset) &&
         s.pFile->Read(buffer, length) == length;
}

unsigned int CCPackFileManager::GetElemStoreDataInPak(int slot, int index, void* buffer, unsigned int size) {
  PackSlot* s = OpenSlot(slot);
  if (!s || !buffer || index < 0 || static_cast<size_t>(index) >= s->index.size()) return 0;
  SortIndex(*s);
  const XPackIndexInfo& entry = s->index[index];
  const unsigned int stored = entry.StoredSize();
  if (size < stored || !ReadAt(*s, entry.uOffset, buffer, stored)) return 0;
  return stored;
}

bool CCPackFileManager::IsElemInFile(int slot, int index) {
  PackSlot* s = OpenSlot(slot);
  if (!s || index < 0 || static_cast<size_t>(index) >= s->index.size()) return false;
  SortIndex(*s);
  const XPackIndexInfo& entry = s->index[index];
  return static_cast<uint64_t>(entry.uOffset) + entry.StoredSize() <= s->pFile->GetSize();
}

bool CCPackFileManager::GetIndexEntry(int slot, unsigned int index, XPackIndexInfo& entry) {
  PackSlot* s = OpenSlot(slot);
  if (!s || index >= s->index.size()) return false;
  SortIndex(*s);
  entry = s->index[index];
  return true;
}

bool CCPackFileManager::ReadElemBufferFromPak(int slot, unsigned int offset, unsigned int storedSize, unsigned int method,
                                              void* buffer, unsigned int size) {
  PackSlot* s = OpenSlot(slot);
  if (!s || !buffer) return false;
  if (method == XPackFormat::kMethodPlain) return ReadAt(*s, offset, buffer, size);
  if (method != XPackFormat::kMethodLzma) return false;
  if (storedSize == 0) {
    std::memset(buffer, 0, size);
    return true;
  }
  std::unique_ptr<unsigned char[]> stored(new (std::nothrow) unsigned char[storedSize]);
  if (!stored || !ReadAt(*s, offset, stored.get(), storedSize)) return false;
  unsigned int decoded = size;
  return CD_Decompress(stored.get(), storedSize, static_cast<unsigned char*>(buffer), &decoded) && decoded == size;
}

void* CCPackFileManager::AllocBufferAndReadElemFile(int slot, unsigned int index, unsigned int& size) {
  size = 0;
  PackSlot* s = OpenSlot(slot);
  if (!s || index >= s->index.size()) return nullptr;
  SortIndex(*s);
  const XPackIndexInfo entry = s->index[index];
  // The element size is checked against its stored bytes before anything is allocated.
  if (!XPackFormat::IsPlausibleElement(entry.Method(), entry.uSize, entry.StoredSize()) ||
      static_cast<uint64_t>(entry.uOffset) + entry.StoredSize() > s->pFile->GetSize()) {
    return nullptr;
  }
  void* buffer = std::malloc(entry.uSize ? entry.uSize : 1);
  if (!buffer) return nullptr;
  const bool ok = ReadElemBufferFromPak(slot, entry.uOffset, entry.StoredSize(), entry.Method(), buffer, entry.uSize);
  s->pFile->Seek(static_cast<long>(s->uWriteOffset), SEEK_SET);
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

bool CCPackFileManager::UnpackElemByID(int slot, unsigned int id, const char* outPath) {
  unsigned int pos;
  return FindElem(id, slot, pos) && UnpackElemByIndex(slot, pos, outPath);
}

bool CCPackFileManager::UnpackElem(int slot, const char* name, const char* outPath) {
  return name && *name && UnpackElemByID(slot, CC_GetFileNameHash(name), outPath);
}

bool CCPackFileManager::ScanAllPack(int (*callback)(ELEM_FILE_INFO&, void*), void* context, int& count,
                                    const char* namePrefix) {
  count = 0;
  const size_t prefixLength = namePrefix ? std::strlen(namePrefix) : 0;
  for (int slot = 0; slot < kMaxPackCount; ++slot) {
    PackSlot* s = OpenSlot(slot);
    if (!s) continue;
    SortIndex(*s);
    for (unsigned int pos = 0; pos < s->index.size(); ++pos) {
      if (HeldByEarlierSlot(slot, s->index[pos].uId)) continue;
      ELEM_FILE_INFO info;
      FillInfo(slot, pos, info);
      if (prefixLength && std::strncmp(info.szFileName, namePrefix, prefixLength) != 0) continue;
      ++count;
      if (callback && callback(info, context) == 0) return false;
    }
  }
  return true;
}

bool CCPackFileManager::GetPackPartnerFileName(int slot, char* out) {
  PackSlot* s = OpenSlot(slot);
  if (!s || !out) return false;
  std::snprintf(out, kPathBufferSize + 4, "%s.txt", s->path.c_str());
  return true;
}

bool CCPackFileManager::LoadPackPartner(int slot) {
  PackSlot* s = OpenSlot(slot);
  char partnerPath[kPathBufferSize + 4];
  if (!s || !GetPackPartnerFileName(slot, partnerPath)) return false;
  if (s->partner.Load(partnerPath) &&
      s->partner.IsPartnerMatch(static_cast<int>(s->header.uCount), s->header.uPakTime, s->header.uCrc32)) {
    return true;
  }
  engine::log("ERROR : elem list is not match to the pak file [%s] .", s->path.c_str());
  // A stale list would give wrong names and CRCs: lookups go without them instead.
  s->partner.Clear();
  return false;
}

bool CCPackFileManager::CreatePackPartner(int slot) {
  PackSlot* s = OpenSlot(slot);
  return s && s->partner.Init();
}
