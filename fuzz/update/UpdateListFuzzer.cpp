// Feeds arbitrary bytes to the readers of the update list and the new-version information.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "src/storage/tables/ZCsv.h"
#include "src/update/DownloadVerInfo.h"
#include "src/update/UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string body(reinterpret_cast<const char*>(data), size);
    for (const auto& pack : DownloadVerInfo::ReadList(body, "/storage/")) {
        // Local paths are always the storage folder and the pack's own name.
        if (pack->localPath.compare(0, 14, "/storage/data-") != 0) abort();
        if (pack->localPath.find('/', 9) != std::string::npos) abort();
    }
    ZCsv table(data, size, "newVer.csv", ',');
    UpdateVersion::Read(table).Packed();
    return 0;
}
