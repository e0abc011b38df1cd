/*
 * Serves the engine's file requests from the file layer. load and exists open through vfopen, so
 * they follow the find-file mode, while existsInPack skips loose files.
 */
#include "src/storage/files/CCEngineFileSource.h"

#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/files/VFile.h"

bool CCEngineFileSource::load(const std::string& name, std::vector<unsigned char>& out) {
    out.clear();
    ICCFile* file = vfopen(name.c_str(), "rb");
    if (!file) return false;
    const unsigned long size = file->GetSize();
    const void* data = file->GetBuffer();
    // Copies the bytes, because vfclose below releases the file and its buffer with it.
    if (data) out.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + size);
    vfclose(file);
    // Only compares the pointer, whose memory is gone by now; a null buffer means failure with out
    // left empty.
    return data != nullptr;
}

bool CCEngineFileSource::exists(const std::string& name) {
    ICCFile* file = vfopen(name.c_str(), "rb");
    vfclose(file);
    return file != nullptr;
}

bool CCEngineFileSource::existsInPack(const std::string& name) {
    return CCf_IsFileExistInPack(name.c_str()) != 0;
}

void CCEngineFileSource::setPackageRoot(const std::string& root) {
    CCf_SetRootPath(root.c_str());
}

bool CCEngineFileSource::loadPackageList(const std::string& fullPath) {
    return CCf_LoadPackageFiles(fullPath.c_str(), "paks") != 0;
}
