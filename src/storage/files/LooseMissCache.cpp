/*
 * Remembers, under one mutex, which names the disk lacked. Both calls sync the stamp before they
 * touch the set, so names noted under another stamp cannot answer.
 */
#include "src/storage/files/LooseMissCache.h"

bool LooseMissCache::KnownAbsent(const char* name, uint64_t stamp) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    SyncLocked(stamp);
    return !m_Names.empty() && m_Names.count(name) != 0;
}

void LooseMissCache::NoteAbsent(const char* name, uint64_t stamp) {
    std::lock_guard<std::mutex> lock(m_Mutex);
    SyncLocked(stamp);
    // Losing the names only costs repeated disk attempts.
    if (m_Names.size() >= kMaxNames) m_Names.clear();
    m_Names.insert(name);
}

void LooseMissCache::SyncLocked(uint64_t stamp) {
    if (stamp == m_uStamp) return;
    m_Names.clear();
    m_uStamp = stamp;
}
