#pragma once

#include <string>
#include <vector>

#include "engine/files/FileSource.h"

// Puts the file layer under the engine's file utilities: bytes and existence tests go through
// vfopen first (loose files, then packs, in the find-file mode), full-path resolution asks the
// packs through CCf_IsFileExistInPack, and the package root and pack list reach CCf_*. The runtime
// owns the one instance and seats it in engine::FileUtils at start-up.
class CCEngineFileSource : public engine::FileSource {
public:
    bool load(const std::string& name, std::vector<unsigned char>& out) override;
    bool exists(const std::string& name) override;
    bool existsInPack(const std::string& name) override;
    void setPackageRoot(const std::string& root) override;
    bool loadPackageList(const std::string& fullPath) override;
};
