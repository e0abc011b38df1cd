#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/files/FileSource.h"

namespace engine {

// The engine's file utilities: finds files by relative name through work paths, packs, search paths and
// resolution subfolders, and loads them.
//
// Loading bytes (getFileData) and existence tests (isFileExist) first ask the installed FileSource with
// the name exactly as given; only when it has nothing do they resolve a full path and use the disk.
//
// Full-path resolution (fullPathForFilename):
//   an absolute name is itself; then the resolved-name cache; then the file-name lookup table may
//   replace the name; then
//   1. when work paths are enabled, each work path, the most recently added first, as a folder holding
//      the name (no resolution subfolder);
//   2. else, or when none holds it, the name itself when the source says existsInPack(name);
//   3. each search path in order, within it each resolution subfolder in order (the subfolder goes
//      between the name's own folder part and its file part: "ui/a.png" with "hd/" gives "ui/hd/a.png");
//   4. the name unchanged, not cached.
//   Results of 1 to 3 stay in the cache until purgeCachedEntries (changing the search paths or the
//   resolution order also empties it; changing work paths does not: callers purge, as start-up does).
//
// One process-wide instance (getInstance). Every method takes the instance's lock, so loader threads may
// resolve and load while the main thread works; the FileSource is called outside that lock.
class FileUtils {
public:
    static FileUtils* getInstance();
    // Deletes the instance (tests start over with a fresh one).
    static void destroyInstance();

    // The source is not owned; null removes it.
    void setFileSource(FileSource* source);
    FileSource* getFileSource() const;

    // The platform's default resource root: the folder of the packaged assets. It is the initial search
    // path and is put in front of relative work paths. A "/" is appended unless it is empty or ends in
    // "/" or "\". Entries of the search path list equal to the old root are replaced by the new one.
    void setDefaultResourceRootPath(const std::string& root);
    std::string getDefaultResourceRootPath() const;

    // Search paths: a relative path gets the default root in front, every path ends in "/"; when the
    // list does not hold the default root, it is appended at the end.
    void setSearchPaths(const std::vector<std::string>& paths);
    void addSearchPath(const std::string& path, bool front = false);
    std::vector<std::string> getSearchPaths() const;

    // Resolution subfolders tried within each search path; a non-empty entry ends in "/"; "" (the search
    // path itself) is appended when missing. Initially {""}.
    void setSearchResolutionsOrder(const std::vector<std::string>& order);
    void addSearchResolutionsOrder(const std::string& order, bool front = false);
    std::vector<std::string> getSearchResolutionsOrder() const;

    // Names replaced before resolution (key: the name asked for, value: the name looked up instead).
    void setFilenameLookupDictionary(const std::map<std::string, std::string>& table);
    std::string getNewFilename(const std::string& name) const;

    // Work paths (the makers' addition): folders searched before everything else while enabled.
    // addWorkPath ignores null or empty, puts the default root in front of a relative path, appends "/"
    // unless it ends in "/" or "\", and appends to the list (duplicates are kept).
    void addWorkPath(const char* path);
    // The most recently added work path, or "" when there is none.
    std::string getMostPriorityWorkPaths() const;
    std::vector<std::string> getWorkPaths() const;
    void setIsEnableWorkPaths(bool enable);
    bool isEnableWorkPaths() const;
    // Removes every entry equal to `path` taken the way addWorkPath takes it.
    void removeWorkPath(const char* path);
    void removeAllWorkPaths();

    // A stamp that changes whenever the folders a name may be found in could have changed: the search
    // paths, resolution order, lookup table, default root, work paths or writable path were set, the
    // cache was purged, or a writer said so (noteFoldersChanged: the update and scene-pack code after
    // writing into the storage folder). Caches of names known to be absent from the folders keep the
    // stamp they were filled under and empty themselves when it differs. Stamps are never reused, not
    // even by a later instance.
    uint64_t folderStamp() const { return folderStamp_.load(std::memory_order_acquire); }
    void noteFoldersChanged();

    std::string fullPathForFilename(const std::string& name);
    // The folder of `relativeTo`'s full path followed by `name`.
    std::string fullPathFromRelativeFile(const std::string& name, const std::string& relativeTo);
    void purgeCachedEntries();

    // Bytes of a file (see the order above). False and an empty `out` when nothing has it.
    bool getFileData(const std::string& name, std::vector<unsigned char>& out);
    std::vector<unsigned char> getDataFromFile(const std::string& name);
    std::string getStringFromFile(const std::string& name);
    bool isFileExist(const std::string& name);
    bool isAbsolutePath(const std::string& path) const;

    // Passes the pack root to the source (nothing without a source).
    void setPackageRoot(const std::string& root);
    // Resolves `listName` to a full path and asks the source to open that pack list; false without a
    // source or when the list did not open.
    bool loadPackageFiles(const std::string& listName);

    // Where the application may write (the host sets it; "" until then). Ends in "/" when non-empty.
    void setWritablePath(const std::string& path);
    std::string getWritablePath() const;

    // Plain disk helpers used by the resolution steps.
    static bool isRegularFileOnDisk(const std::string& path);
    static bool readWholeFile(const std::string& path, std::vector<unsigned char>& out);

private:
    FileUtils();

    std::string withSlash(const std::string& path) const;
    std::string rootedLocked(const std::string& path) const;
    void ensureDefaultRootLocked();
    std::string newFilenameLocked(const std::string& name) const;
    static std::string pathInFolder(const std::string& folder, const std::string& resolution, const std::string& name);

    mutable std::mutex mutex_;  // guards every field below
    FileSource* source_ = nullptr;
    std::string defaultRoot_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> resolutions_;
    std::map<std::string, std::string> lookup_;
    std::vector<std::string> workPaths_;
    bool workPathsEnabled_ = false;
    std::map<std::string, std::string> cache_;
    std::string writablePath_;
    std::atomic<uint64_t> folderStamp_{0};  // atomic: read without the lock by every file open
};

}  // namespace engine
