/*
 * Parses the update list's text into pack records, kept in row order, and supplies the version
 * comparison for ordering them.
 */
#include "src/update/DownloadVerInfo.h"

#include <cstdio>

#include "src/storage/tables/ZCsv.h"

std::vector<std::unique_ptr<DownloadVerInfo>> DownloadVerInfo::ReadList(const std::string& body,
                                                                        const std::string& storageFolder) {
    std::vector<std::unique_ptr<DownloadVerInfo>> packs;
    ZCsv table(reinterpret_cast<const unsigned char*>(body.data()), body.size(), "updateVerList.csv", ',');
    while (!table.IsEnd()) {
        std::unique_ptr<DownloadVerInfo> pack(new DownloadVerInfo());
        // Each read takes the next column, so these statements must keep the list's column order.
        pack->version = UpdateVersion::Read(table);
        pack->desc = table.ReadItem().GetItem();
        pack->needNewApp = table.ReadValue(0u) != 0;
        pack->url = table.ReadItem().GetItem();
        pack->size = table.ReadValue(0u);
        pack->sha256 = table.ReadItem().GetItem();
        char name[64];
        snprintf(name, sizeof(name), "data-%d-%d-%d.zip", pack->version.major, pack->version.minor,
                 pack->version.build);
        // Joined without a separator, so storageFolder must already end with "/".
        pack->localPath = storageFolder + name;
        packs.push_back(std::move(pack));
        table.ReadLine();
    }
    return packs;
}

bool compDownloadVer(DownloadVerInfo* a, DownloadVerInfo* b) {
    if (!a || !b) return false;
    // The build weighs most: 2.0.1 (65538) comes before 1.0.2 (131073).
    return a->version.Packed() < b->version.Packed();
}
