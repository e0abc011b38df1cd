/*
 * Resolves relative file names to paths and loads their bytes, using one set of search settings
 * shared by the whole process. Folders are normalised when they are stored, so resolution can
 * simply join strings. The settings sit behind mutex_, which is not recursive: helpers ending in
 * Locked expect it to be held already and must not call a public method that takes it. Resolution
 * copies the settings under the lock, then probes the packs and the disk without it. Loading and
 * existence tests ask the source first and fall back to resolution.
 */
#include "engine/files/FileUtils.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

namespace {

FileUtils* instance = nullptr;
std::mutex instanceMutex;                  // guards `instance`
std::atomic<uint64_t> lastFolderStamp{0};  // the source of FileUtils::folderStamp() values

bool endsWithSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '/' || path.back() == '\\');
}

}  // namespace

// The lock covers both the test and the creation, so two threads asking first at the same moment
// still get the same object.
FileUtils* FileUtils::getInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    if (!instance) instance = new FileUtils();
    return instance;
}

// Pointers handed out earlier dangle after this; the next getInstance builds a new object with
// default settings.
void FileUtils::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex);
    delete instance;
    instance = nullptr;
}

// The default root is still empty here, so the first search path is "" and names are tried
// relative to the process's working directory. The new stamp keeps caches filled under an earlier
// instance from matching this one.
FileUtils::FileUtils() {
    noteFoldersChanged();
    searchPaths_.push_back(defaultRoot_);
    resolutions_.push_back("");
}

void FileUtils::setFileSource(FileSource* source) {
    std::lock_guard<std::mutex> lock(mutex_);
    source_ = source;
}

FileSource* FileUtils::getFileSource() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return source_;
}

// An empty path stays empty: turning it into "/" would make a relative prefix point at the file
// system root.
std::string FileUtils::withSlash(const std::string& path) const {
    if (path.empty() || endsWithSeparator(path)) return path;
    return path + "/";
}

// With root "/app/", "mods" becomes "/app/mods/", "/data/x" becomes "/data/x/", and an empty path
// becomes the root itself. The caller holds mutex_.
std::string FileUtils::rootedLocked(const std::string& path) const {
    std::string full = isAbsolutePath(path) ? path : defaultRoot_ + path;
    return withSlash(full);
}

void FileUtils::ensureDefaultRootLocked() {
    // The comparison is by exact text, which works because the root and the entries went through
    // the same slash rule.
    if (std::find(searchPaths_.begin(), searchPaths_.end(), defaultRoot_) == searchPaths_.end()) {
        searchPaths_.push_back(defaultRoot_);
    }
}

void FileUtils::setDefaultResourceRootPath(const std::string& root) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    // The old value must be copied before it is overwritten, since the loop finds the entries to
    // replace by it. Only exact matches change: search and work paths that were built from the old
    // root, such as "/old/ui/", keep their text.
    std::string old = defaultRoot_;
    defaultRoot_ = withSlash(root);
    for (auto& path : searchPaths_) {
        if (path == old) path = defaultRoot_;
    }
    cache_.clear();
}

std::string FileUtils::getDefaultResourceRootPath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return defaultRoot_;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    cache_.clear();
    searchPaths_.clear();
    for (const auto& path : paths) searchPaths_.push_back(rootedLocked(path));
    // With root "/app/", the list {"dlc"} ends up as {"/app/dlc/", "/app/"}; a caller who lists
    // the root himself decides its rank.
    ensureDefaultRootLocked();
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    cache_.clear();
    std::string full = rootedLocked(path);
    if (front) {
        searchPaths_.insert(searchPaths_.begin(), full);
    } else {
        searchPaths_.push_back(full);
    }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return searchPaths_;
}

void FileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    cache_.clear();
    resolutions_.clear();
    for (const auto& entry : order) resolutions_.push_back(withSlash(entry));
    // Without the "" entry, files lying directly in a search path, outside the resolution
    // subfolders, would not be found.
    if (std::find(resolutions_.begin(), resolutions_.end(), "") == resolutions_.end()) {
        resolutions_.push_back("");
    }
}

void FileUtils::addSearchResolutionsOrder(const std::string& order, bool front) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    cache_.clear();
    std::string entry = withSlash(order);
    if (front) {
        resolutions_.insert(resolutions_.begin(), entry);
    } else {
        resolutions_.push_back(entry);
    }
}

std::vector<std::string> FileUtils::getSearchResolutionsOrder() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return resolutions_;
}

void FileUtils::setFilenameLookupDictionary(const std::map<std::string, std::string>& table) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    cache_.clear();
    lookup_ = table;
}

// One replacement only: the value found is not looked up again, so chains in the table are not
// followed.
std::string FileUtils::newFilenameLocked(const std::string& name) const {
    auto it = lookup_.find(name);
    return it == lookup_.end() ? name : it->second;
}

std::string FileUtils::getNewFilename(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    return newFilenameLocked(name);
}

void FileUtils::addWorkPath(const char* path) {
    if (!path || !*path) return;
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    workPaths_.push_back(rootedLocked(path));
}

std::string FileUtils::getMostPriorityWorkPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workPaths_.empty() ? std::string() : workPaths_.back();
}

std::vector<std::string> FileUtils::getWorkPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workPaths_;
}

void FileUtils::setIsEnableWorkPaths(bool enable) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    workPathsEnabled_ = enable;
}

bool FileUtils::isEnableWorkPaths() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return workPathsEnabled_;
}

void FileUtils::removeWorkPath(const char* path) {
    if (!path || !*path) return;
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    // The path is rooted with the current default root, so a relative path matches only entries
    // added under that same root.
    std::string full = rootedLocked(path);
    workPaths_.erase(std::remove(workPaths_.begin(), workPaths_.end(), full), workPaths_.end());
}

void FileUtils::removeAllWorkPaths() {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    workPaths_.clear();
}

// The cut is made after the last "/", so the folder part keeps its slash. A name without a folder
// just gets the subfolder in front: "/app/", "hd/" and "a.png" give "/app/hd/a.png". A backslash
// does not count as a separator here.
std::string FileUtils::pathInFolder(const std::string& folder, const std::string& resolution, const std::string& name) {
    size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return folder + resolution + name;
    return folder + name.substr(0, slash + 1) + resolution + name.substr(slash + 1);
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty()) return name;
    if (isAbsolutePath(name)) return name;

    // Copies of the settings let the slow pack and disk probes below run without the lock, so
    // other threads are not held up. The source is copied as a bare pointer, so it must stay alive
    // until calls in progress have finished.
    std::string lookedUp;
    std::vector<std::string> workPaths;
    std::vector<std::string> searchPaths;
    std::vector<std::string> resolutions;
    bool useWorkPaths;
    FileSource* source;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto cached = cache_.find(name);
        if (cached != cache_.end()) return cached->second;
        lookedUp = newFilenameLocked(name);
        useWorkPaths = workPathsEnabled_;
        if (useWorkPaths) workPaths = workPaths_;
        searchPaths = searchPaths_;
        resolutions = resolutions_;
        source = source_;
    }

    std::string found;
    bool hit = false;
    if (useWorkPaths) {
        // Walks backwards because addWorkPath appends, which makes the last entry the strongest.
        for (auto it = workPaths.rbegin(); it != workPaths.rend() && !hit; ++it) {
            std::string candidate = *it + lookedUp;
            if (isRegularFileOnDisk(candidate)) {
                found = candidate;
                hit = true;
            }
        }
    }
    // A pack hit yields the looked-up name itself, so the result is not necessarily an absolute
    // path.
    if (!hit && source && source->existsInPack(lookedUp)) {
        found = lookedUp;
        hit = true;
    }
    for (size_t p = 0; p < searchPaths.size() && !hit; ++p) {
        for (size_t r = 0; r < resolutions.size() && !hit; ++r) {
            std::string candidate = pathInFolder(searchPaths[p], resolutions[r], lookedUp);
            if (isRegularFileOnDisk(candidate)) {
                found = candidate;
                hit = true;
            }
        }
    }
    if (!hit) return lookedUp;

    std::lock_guard<std::mutex> lock(mutex_);
    // Keyed by the name the caller used, not its replacement, because the cache test above runs
    // before the lookup table.
    cache_[name] = found;
    return found;
}

// Only `relativeTo` is resolved; the joined result is not checked for existence. If "ui/menu.json"
// resolves to "/app/ui/menu.json", "a.png" gives "/app/ui/a.png". A base without a slash gives
// `name` alone.
std::string FileUtils::fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo) {
    std::string base = fullPathForFilename(relativeTo);
    size_t slash = base.find_last_of('/');
    return (slash == std::string::npos ? std::string() : base.substr(0, slash + 1)) + name;
}

// The counter is shared by all instances and incremented atomically, so this needs no lock and may
// be called with or without mutex_ held. The first stamp is 1, so a cache that starts at 0 sees a
// difference at once.
void FileUtils::noteFoldersChanged() {
    folderStamp_.store(++lastFolderStamp, std::memory_order_release);
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    cache_.clear();
}

bool FileUtils::getFileData(const std::string& name, std::vector<unsigned char>& out) {
    out.clear();
    if (name.empty()) return false;
    FileSource* source = getFileSource();
    if (source && source->load(name, out)) return true;
    // Drops anything a failed load may have left before the disk gets its turn. The lookup table
    // affects only this second step, as the source was given the original name.
    out.clear();
    return readWholeFile(fullPathForFilename(name), out);
}

// An empty result can mean a missing file or an empty one; getFileData tells them apart.
std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) {
    std::vector<unsigned char> data;
    getFileData(name, data);
    return data;
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::vector<unsigned char> data;
    if (!getFileData(name, data)) return std::string();
    return std::string(data.begin(), data.end());
}

bool FileUtils::isFileExist(const std::string& name) {
    if (name.empty()) return false;
    FileSource* source = getFileSource();
    if (source && source->exists(name)) return true;
    return isRegularFileOnDisk(fullPathForFilename(name));
}

bool FileUtils::isAbsolutePath(const std::string& path) const {
    return !path.empty() && path[0] == '/';
}

void FileUtils::setPackageRoot(const std::string& root) {
    FileSource* source = getFileSource();
    if (source) source->setPackageRoot(root);
}

bool FileUtils::loadPackageFiles(const std::string& listName) {
    FileSource* source = getFileSource();
    if (!source) {
        log("FileUtils::loadPackageFiles: no file source for %s", listName.c_str());
        return false;
    }
    // The list's own name goes through the usual resolution, so search paths must be set before
    // this call.
    return source->loadPackageList(fullPathForFilename(listName));
}

void FileUtils::setWritablePath(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    noteFoldersChanged();
    writablePath_ = withSlash(path);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return writablePath_;
}

// stat follows symbolic links, so a link to a regular file counts; folders and devices do not.
bool FileUtils::isRegularFileOnDisk(const std::string& path) {
    if (path.empty()) return false;
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FileUtils::readWholeFile(const std::string& path, std::vector<unsigned char>& out) {
    out.clear();
    if (!isRegularFileOnDisk(path)) return false;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    // Seeking to the end and asking the position gives the size; any failed step leaves ok false,
    // and the file is still closed below.
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        out.resize(static_cast<size_t>(size));
        // An empty file succeeds without a read; otherwise a short read counts as failure, so no
        // partial content is returned.
        ok = size == 0 || std::fread(out.data(), 1, out.size(), file) == out.size();
    }
    std::fclose(file);
    if (!ok) out.clear();
    return ok;
}

}  // namespace engine
