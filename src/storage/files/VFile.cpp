/*
 * Forwards stdio-style calls to an ICCFile, and turns a null file into 0 or no action. Opens
 * search both disk and packs.
 */
#include "src/storage/files/VFile.h"

#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"

ICCFile* vfopen(const char* name, const char* mode) {
    return CCf_OpenFile(name, mode, false);
}

void vfclose(ICCFile* file) {
    if (file) file->Release();
}

unsigned long vfread(void* dst, unsigned long size, unsigned long count, ICCFile* file) {
    // Size 4 and count 10 ask for 40 bytes, and a full read returns 40, not 10.
    return file ? file->Read(dst, size * count) : 0;
}

unsigned long vfwrite(const void* src, unsigned long size, unsigned long count, ICCFile* file) {
    return file ? file->Write(src, size * count) : 0;
}

long vfseek(ICCFile* file, long offset, int whence) {
    return file ? file->Seek(offset, whence) : 0;
}

long vftell(ICCFile* file) {
    return file ? file->Tell() : 0;
}

int vfeof(ICCFile* file) {
    // True as soon as the position equals the size, without the failed read that stdio's feof
    // needs; an empty file is at its end at once.
    return (file && static_cast<unsigned long>(file->Tell()) == file->GetSize()) ? 1 : 0;
}

unsigned long vfsize(ICCFile* file) {
    return file ? file->GetSize() : 0;
}

int vfexists(const char* name, bool diskOnly) {
    return CCf_IsFileExist(name, diskOnly);
}

int vfexistsInPack(const char* name) {
    return CCf_IsFileExistInPack(name);
}
