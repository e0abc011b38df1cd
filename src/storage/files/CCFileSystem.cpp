#include "src/storage/files/CCFileSystem.h"

#include <cstdio>
#include <cstring>

#include "engine/files/FileUtils.h"
#include "src/storage/base/CCAloneFile.h"
#include "src/storage/files/CCPackFile.h"

XPackList g_EnginePackList;

namespace {

constexpr size_t kPathBufferSize = 1024;

// Set from the main thread only (start-up and the update manager).
char g_szRootPath[kPathBufferSize] = "";
int g_nFindFileMode = 0;

void CopyPath(char* dst, const char* src) {
  std::strncpy(dst, src ? src : "", kPathBufferSize - 1);
  dst[kPathBufferSize - 1] = '\0';
}

// Root + name as the pack element name; false when it would not fit a path buffer.
bool MakePackName(char* out, const char* name) {
  const size_t rootLength = std::strlen(g_szRootPath);
  const size_t nameLength = std::strlen(name);
  if (rootLength + nameLength >= kPathBufferSize) return false;
  std::memcpy(out, g_szRootPath, rootLength);
  std::memcpy(out + rootLength, name, nameLength + 1);
  return true;
}

ICCFile* OpenFromDisk(const char* name, const char* mode) {
  CCAloneFile* file = new CCAloneFile();
  if (file->Open(name, mode)) return file;
  delete file;
  return nullptr;
}

ICCFile* OpenFromPack(const char* name) {
  char packName[kPathBufferSize];
  if (!MakePackName(packName, name)) return nullptr;
  CCPackFile* file = new CCPackFile();
  if (file->Open(packName)) return file;
  delete file;
  return nullptr;
}

}  // namespace

void CCf_SetRootPath(const char* path) { CopyPath(g_szRootPath, path); }

int CCf_PathIsRelative(const char* path) { return (!path || path[0] != '/') ? 1 : 0; }

char* CCf_GetFullPath(char* dst, const char* src) {
  if (!dst) return dst;
  if (!src || !*src || !CCf_PathIsRelative(src)) {
    CopyPath(dst, src);
    return dst;
  }
  CopyPath(dst, engine::FileUtils::getInstance()->fullPathForFilename(src).c_str());
  return dst;
}

ICCFile* CCf_OpenFile(const char* name, const char* mode, bool diskOnly) {
  if (!name || !*name) return nullptr;
  const bool packFirst = g_nFindFileMode != 0 && !diskOnly;
  ICCFile* file = packFirst ? OpenFromPack(name) : nullptr;
  if (!file) file = OpenFromDisk(name, mode);
  if (!file && !diskOnly && !packFirst) file = OpenFromPack(name);
  return file;
}

CCAloneFile* CCf_CreateFile(const char* name) {
  CCAloneFile* file = new CCAloneFile();
  if (file->Create(name)) return file;
  delete file;
  return nullptr;
}

int CCf_IsFileExist(const char* name, bool diskOnly) {
  if (!name || !*name) return 0;
  if (FILE* file = std::fopen(name, "rb")) {
    std::fclose(file);
    return 1;
  }
  return diskOnly ? 0 : CCf_IsFileExistInPack(name);
}

int CCf_IsFileExistInPack(const char* name) {
  if (!name || !*name) return 0;
  char packName[kPathBufferSize];
  XPackFile::XPackElemFileRef ref;
  return (MakePackName(packName, name) && g_EnginePackList.FindElemFile(packName, ref)) ? 1 : 0;
}

int CCf_SetFindFileMode(int mode) {
  g_nFindFileMode = mode ? 1 : 0;
  return g_nFindFileMode;
}

int CCf_LoadPackageFiles(const char* listPath, const char* section) {
  if (!listPath || !*listPath || !section || !*section) return 0;
  return g_EnginePackList.Open(listPath, section, CCf_GetFullPath) ? 1 : 0;
}

void CCf_ClearPackageFiles() { g_EnginePackList.Close(); }
