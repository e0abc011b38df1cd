// Feeds arbitrary archives to the zip extraction and checks that nothing is ever written outside the
// folder being unpacked into.
#include "src/update/FolderUtil.h"
#include "src/update/ZipExtractor.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <unistd.h>

namespace {

std::string g_folder;  // the fuzzer's own work folder, removed at exit

void removeWorkFolder() {
    FolderUtil::RemoveContents(g_folder);
    rmdir(g_folder.c_str());
}

const std::string& workFolder() {
    if (g_folder.empty()) {
        char pattern[] = "/tmp/bramble-zipfuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made) abort();
        g_folder = std::string(made) + "/";
        atexit(removeWorkFolder);
    }
    return g_folder;
}

// Only the input archive and the output folder may be in the work folder.
void checkNothingEscaped(const std::string& folder) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) abort();
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != ".." && name != "in.zip" && name != "out") abort();
    }
    closedir(dir);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& folder = workFolder();
    std::string zip = folder + "in.zip";
    FILE* file = fopen(zip.c_str(), "wb");
    if (!file) return 0;
    fwrite(data, 1, size, file);
    fclose(file);
    ZipExtractor::ExtractAll(zip, folder + "out/");
    checkNothingEscaped(folder);
    FolderUtil::RemoveContents(folder + "out/");
    // The name check on its own, with the input as a name.
    std::string name(reinterpret_cast<const char*>(data), size);
    ZipExtractor::IsSafeEntry(name.c_str(), static_cast<unsigned long>(size), size ? 3UL << 8 : 0, size ? data[0] << 16 : 0);
    return 0;
}
