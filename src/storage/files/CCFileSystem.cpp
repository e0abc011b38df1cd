#include "src/storage/files/CCFileSystem.h"

#include <cstdio>
#include <cstring>

#include "engine/files/FileUtils.h"
#include "src/common/RuntimeServices.h"
#include "src/storage/base/CCAloneFile.h"
#include "src/storage/files/CCFileLayer.h"
#include "src/storage/files/CCPackFile.h"

namespace {

constexpr size_t kPathBufferSize = CCFileLayer::kPathBufferSize;

// The live runtime's layer, or null: then there are no packs and no state to set, which is what
// the tools that build packs work with.
CCFileLayer* Layer() {
    RuntimeServices* live = RuntimeServices::Live();
    return live ? live->fileLayer : nullptr;
}

void CopyPath(char* dst, const char* src) {
    std::strncpy(dst, src ? src : "", kPathBufferSize - 1);
    dst[kPathBufferSize - 1] = '\0';
}

// Root + name as the pack element name; false when it would not fit a path buffer.
bool MakePackName(const CCFileLayer& layer, char* out, const char* name) {
    const char* root = layer.RootPath();
    const size_t rootLength = std::strlen(root);
    const size_t nameLength = std::strlen(name);
    if (rootLength + nameLength >= kPathBufferSize) return false;
    std::memcpy(out, root, rootLength);
    std::memcpy(out + rootLength, name, nameLength + 1);
    return true;
}

// A file opened for writing may be one that a read just found absent: the live runtime's folder
// stamp moves on.
void NoteWrite() {
    if (Layer()) engine::FileUtils::getInstance()->noteFoldersChanged();
}

// "r" and "rb": modes that can neither create nor change a file.
bool IsReadOnly(const char* mode) {
    return mode && mode[0] == 'r' && !std::strchr(mode, '+');
}

ICCFile* OpenFromDisk(const char* name, const char* mode) {
    CCAloneFile* file = new CCAloneFile();
    if (file->Open(name, mode)) return file;
    delete file;
    return nullptr;
}

ICCFile* OpenFromPack(const CCFileLayer* layer, const char* name) {
    char packName[kPathBufferSize];
    if (!layer || !MakePackName(*layer, packName, name)) return nullptr;
    CCPackFile* file = new CCPackFile();
    if (file->Open(packName)) return file;
    delete file;
    return nullptr;
}

}  // namespace

XPackList* CCf_GetPackList() {
    CCFileLayer* layer = RuntimeServices::Find(&RuntimeServices::fileLayer, "CCf_GetPackList");
    return layer ? &layer->PackList() : nullptr;
}

void CCf_SetRootPath(const char* path) {
    if (CCFileLayer* layer = Layer()) layer->SetRootPath(path);
}

int CCf_PathIsRelative(const char* path) {
    return (!path || path[0] != '/') ? 1 : 0;
}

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
    CCFileLayer* layer = diskOnly ? nullptr : Layer();
    const bool packFirst = layer && layer->FindFileMode() != 0;
    ICCFile* file = packFirst ? OpenFromPack(layer, name) : nullptr;
    if (file || packFirst) {
        if (!file) file = OpenFromDisk(name, mode);
    } else if (!IsReadOnly(mode) || !layer) {
        file = OpenFromDisk(name, mode);
        if (!file) file = OpenFromPack(layer, name);
    } else {
        // Disk first: a name the disk lacked and a pack served under the current folder stamp goes
        // to the packs at once.
        const uint64_t stamp = engine::FileUtils::getInstance()->folderStamp();
        const bool knownAbsent = layer->LooseMisses().KnownAbsent(name, stamp);
        if (!knownAbsent) file = OpenFromDisk(name, mode);
        if (!file) {
            file = OpenFromPack(layer, name);
            if (file && !knownAbsent) layer->LooseMisses().NoteAbsent(name, stamp);
        }
    }
    if (file && !IsReadOnly(mode)) NoteWrite();
    return file;
}

CCAloneFile* CCf_CreateFile(const char* name) {
    CCAloneFile* file = new CCAloneFile();
    if (file->Create(name)) {
        NoteWrite();
        return file;
    }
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
    CCFileLayer* layer = Layer();
    char packName[kPathBufferSize];
    XPackFile::XPackElemFileRef ref;
    return (layer && MakePackName(*layer, packName, name) && layer->PackList().FindElemFile(packName, ref)) ? 1 : 0;
}

int CCf_SetFindFileMode(int mode) {
    CCFileLayer* layer = Layer();
    return layer ? layer->SetFindFileMode(mode) : 0;
}

int CCf_LoadPackageFiles(const char* listPath, const char* section) {
    if (!listPath || !*listPath || !section || !*section) return 0;
    CCFileLayer* layer = RuntimeServices::Find(&RuntimeServices::fileLayer, "CCf_LoadPackageFiles");
    return (layer && layer->PackList().Open(listPath, section, CCf_GetFullPath)) ? 1 : 0;
}

void CCf_ClearPackageFiles() {
    if (CCFileLayer* layer = Layer()) layer->PackList().Close();
}
