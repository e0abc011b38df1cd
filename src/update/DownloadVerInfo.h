#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/update/UpdateVersion.h"

// One update pack of the update list.
struct DownloadVerInfo {
    UpdateVersion version;
    bool needNewApp = false;
    std::string desc;
    std::string url;
    bool downloaded = false;
    std::string localPath;  // storage folder + "data-%d-%d-%d.zip"
    unsigned int size = 0;  // bytes
    std::string sha256;     // the pack's SHA-256 in hexadecimal; empty when the list does not give it

    // Parses an update list: one pack a row (major, minor, build, description, needs-new-application,
    // download address, size and optionally the SHA-256), local paths below storageFolder.
    static std::vector<std::unique_ptr<DownloadVerInfo>> ReadList(const std::string& body,
                                                                  const std::string& storageFolder);
};

// Orders update packs by packed version, ascending; false when either is null.
bool compDownloadVer(DownloadVerInfo* a, DownloadVerInfo* b);
