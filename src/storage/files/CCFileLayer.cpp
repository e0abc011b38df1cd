/*
 * Sets the pack root path and the find-file mode that later opens consult.
 */
#include "src/storage/files/CCFileLayer.h"

#include <cstring>

void CCFileLayer::SetRootPath(const char* path) {
    std::strncpy(m_szRootPath, path ? path : "", kPathBufferSize - 1);
    // strncpy adds no terminator when path fills all 1023 bytes.
    m_szRootPath[kPathBufferSize - 1] = '\0';
}

int CCFileLayer::SetFindFileMode(int mode) {
    m_nFindFileMode = mode ? 1 : 0;
    return m_nFindFileMode;
}
