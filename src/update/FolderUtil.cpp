#include "src/update/FolderUtil.h"

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder, or a link to one (the storage folder may sit below a linked mount point).
bool isFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isLink(const std::string& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

bool makeOne(const std::string& path) {
    if (mkdir(path.c_str(), 0755) == 0) return true;
    return errno == EEXIST && isFolder(path);
}

}  // namespace

bool FolderUtil::Create(const std::string& path) {
    if (path.empty()) return false;
    // Each prefix ending before a "/" is a parent; the root itself is never made.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (slash > 0 && path[slash - 1] != '/' && !makeOne(path.substr(0, slash))) return false;
    }
    return path.back() == '/' || makeOne(path);
}

bool FolderUtil::CreateBelow(const std::string& root, const std::string& relative) {
    std::string path = root.empty() || root.back() == '/' ? root : root + "/";
    for (size_t start = 0; start < relative.size();) {
        size_t end = relative.find('/', start);
        if (end == std::string::npos) end = relative.size();
        if (end > start) {
            path += relative.substr(start, end - start);
            if (isLink(path) || !makeOne(path)) return false;
            path += '/';
        }
        start = end + 1;
    }
    return true;
}

bool FolderUtil::RemoveContents(const std::string& path) {
    DIR* folder = opendir(path.c_str());
    if (!folder) return false;
    bool ok = true;
    std::string base = path.back() == '/' ? path : path + "/";
    while (dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        std::string child = base + name;
        if (!isLink(child) && isFolder(child)) {
            ok = RemoveContents(child) && rmdir(child.c_str()) == 0 && ok;
        } else {
            ok = RemoveFile(child) && ok;
        }
    }
    closedir(folder);
    return ok;
}

bool FolderUtil::RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}
