#pragma once

#include <string>

// Folder operations of the update code: folders are made with mode 0755 under the process's file-mode
// mask, and nothing here follows a symbolic link.
class FolderUtil {
public:
    // Makes the folder and every missing parent. True when it exists as a folder afterwards.
    static bool Create(const std::string& path);
    // Makes the folders of `relative` (components separated by "/") below `root`, which must exist.
    // A component that is a link is refused, so nothing made here can lead outside `root`.
    static bool CreateBelow(const std::string& root, const std::string& relative);
    // Deletes every file and folder below path; path itself stays. False when something could not go.
    static bool RemoveContents(const std::string& path);
    // Deletes one file. True when it is gone (or was never there).
    static bool RemoveFile(const std::string& path);
};
