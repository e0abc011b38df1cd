#pragma once

#include <cstddef>

#include "src/storage/files/LooseMissCache.h"
#include "src/storage/pack/XPackList.h"

// The state of the file layer: the pack root path, the find-file mode and the pack list. The
// runtime owns the one instance; the CCf_ functions (CCFileSystem.h) find it there. Changed from
// the main thread only (start-up and the update manager); element reads go through the pack list.
class CCFileLayer {
public:
    static constexpr size_t kPathBufferSize = 1024;

    CCFileLayer() = default;
    CCFileLayer(const CCFileLayer&) = delete;
    CCFileLayer& operator=(const CCFileLayer&) = delete;

    // The pack list every pack lookup of the file layer searches.
    XPackList& PackList() { return m_PackList; }

    const char* RootPath() const { return m_szRootPath; }
    // Copies up to 1023 bytes of path (null: empty).
    void SetRootPath(const char* path);

    // Names a disk-first read found only in the packs (locks of its own: any thread reads through it).
    LooseMissCache& LooseMisses() { return m_LooseMisses; }

    int FindFileMode() const { return m_nFindFileMode; }
    // Any non-zero mode is 1 (packs first); returns the mode now in force.
    int SetFindFileMode(int mode);

private:
    XPackList m_PackList;
    LooseMissCache m_LooseMisses;
    char m_szRootPath[kPathBufferSize] = "";
    int m_nFindFileMode = 0;  // 0: disk first, 1: packs first
};
