// Feeds arbitrary archives to the zip extraction and checks that nothing is ever written outside the
// folder being unpacked into.
#include <dirent.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/update/FolderUtil.h"
#include "src/update/ZipExtractor.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// The fuzzer's own work folder, ending in "/", removed at exit.
const std::string& workFolder() {
    static const test_support::TempFolder folder{"bramble-zipfuzz"};
    static const std::string path = folder.path() + "/";
    if (folder.path().empty()) abort();
    return path;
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
    if (!test_support::writeFile(zip, data, size)) return 0;
    ZipExtractor::ExtractAll(zip, folder + "out/");
    checkNothingEscaped(folder);
    FolderUtil::RemoveContents(folder + "out/");
    // The name check on its own, with the input as a name.
    std::string name(reinterpret_cast<const char*>(data), size);
    ZipExtractor::IsSafeEntry(name.c_str(), static_cast<unsigned long>(size), size ? 3UL << 8 : 0,
                              size ? data[0] << 16 : 0);
    return 0;
}
