#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_set>

// Names that a disk-first open found absent from the loose folders and then served from a pack, so
// that the next open of the same name goes to the packs without a failed open() first. The set is
// valid under one folder stamp (engine::FileUtils::folderStamp): a lookup or a note under another
// stamp empties it first, so a loose file that appears after the stamp changed (an update, a scene
// pack, new search paths) is found again. Any thread may call it.
class LooseMissCache {
public:
    // Beyond this many names the set starts over, so that its memory stays bounded.
    static constexpr size_t kMaxNames = 1 << 16;

    bool KnownAbsent(const char* name, uint64_t stamp);
    void NoteAbsent(const char* name, uint64_t stamp);

private:
    void SyncLocked(uint64_t stamp);

    std::mutex m_Mutex;  // guards both below
    uint64_t m_uStamp = 0;
    std::unordered_set<std::string> m_Names;
};
