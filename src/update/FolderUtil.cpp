#include "src/update/FolderUtil.h"

#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A folder, or a link to one (the storage folder may sit below a linked mount point).
bool isFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool isLink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(path, error));
}

// Makes one folder as mkdir(path, 0755) would: under the process's mask, never writable by group or
// others. A folder already there is fine.
bool makeOne(const fs::path& path) {
    std::error_code error;
    if (fs::create_directory(path, error)) {
        fs::permissions(path, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove, error);
        return !error;
    }
    return !error && isFolder(path);
}

}  // namespace

bool FolderUtil::Create(const std::string& path) {
    if (path.empty()) return false;
    // Every parent and then the folder itself; the root and the empty part after a final "/" are never made.
    fs::path made;
    for (const fs::path& part : fs::path(path)) {
        made /= part;
        if (part.empty() || part.has_root_directory()) continue;
        if (!makeOne(made)) return false;
    }
    return true;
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
    std::error_code error;
    fs::directory_iterator it(path, error);
    if (error) return false;
    bool ok = true;
    // Links are removed, never followed: only real folders are emptied and removed.
    for (const fs::directory_iterator end; it != end; it.increment(error)) {
        const fs::path child = it->path();
        if (!isLink(child) && isFolder(child)) {
            std::error_code removeError;
            ok = RemoveContents(child.string()) && fs::remove(child, removeError) && ok;
        } else {
            ok = RemoveFile(child.string()) && ok;
        }
    }
    return !error && ok;
}

bool FolderUtil::RemoveFile(const std::string& path) {
    return unlink(path.c_str()) == 0 || errno == ENOENT;
}
