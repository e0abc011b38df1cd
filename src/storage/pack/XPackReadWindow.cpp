#include "src/storage/pack/XPackReadWindow.h"

#include <algorithm>

unsigned char* XPackReadWindow::Bytes(CCAloneFile& file, uint64_t fileSize, uint32_t offset, uint32_t len) {
    if (len > kMaxWindowedRead) return nullptr;
    const uint64_t end = static_cast<uint64_t>(offset) + len;
    if (offset < m_uStart || end > m_uStart + m_uLength) {
        // Refill from offset to the end of the page holding the request's last byte: the kernel
        // works in pages, and the rest of the page is what the elements stored next need.
        m_Bytes.resize(kWindowSize);
        m_uStart = offset;
        const uint64_t pageEnd = (end + kPageSize - 1) / kPageSize * kPageSize;
        const unsigned long want =
            static_cast<unsigned long>(std::min(pageEnd, fileSize) - std::min<uint64_t>(offset, fileSize));
        m_uLength = static_cast<uint32_t>(file.ReadAt(static_cast<unsigned long>(m_uStart), m_Bytes.data(), want));
        if (end > m_uStart + m_uLength) {
            Clear();
            return nullptr;
        }
    }
    return m_Bytes.data() + (offset - m_uStart);
}

void XPackReadWindow::Clear() {
    m_uStart = 0;
    m_uLength = 0;
}
