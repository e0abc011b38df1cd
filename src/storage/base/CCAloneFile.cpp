/*
 * Wraps one stdio stream and, once GetBuffer has succeeded, a heap copy of the whole file. Read,
 * Write, Seek and Tell share the stream's position, while ReadAt goes to the descriptor with its
 * own offset. A loaded buffer answers GetSize and GetBuffer until Close frees it.
 */
#include "src/storage/base/CCAloneFile.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {
constexpr size_t kMaxPathLength = 1023;
}

CCAloneFile::~CCAloneFile() {
    CCAloneFile::Close();
}

bool CCAloneFile::Open(const char* name, const char* mode) {
    // This class's own Close: a derived archive calls Open while holding its reader lock.
    CCAloneFile::Close();
    if (!name || !mode || !*name || std::strlen(name) > kMaxPathLength) return false;
    m_pFile = std::fopen(name, mode);
    return m_pFile != nullptr;
}

bool CCAloneFile::Create(const char* name) {
    return Open(name, "wb+");
}

unsigned long CCAloneFile::Read(void* dst, unsigned long len) {
    if (!m_pFile || !dst) return 0;
    return std::fread(dst, 1, len, m_pFile);
}

unsigned long CCAloneFile::ReadAt(unsigned long offset, void* dst, unsigned long len) {
    if (!m_pFile || !dst) return 0;
    const int fd = fileno(m_pFile);
    unsigned long done = 0;
    while (done < len) {
        const ssize_t n = ::pread(fd, static_cast<char*>(dst) + done, len - done, static_cast<off_t>(offset + done));
        // pread may return fewer bytes than asked, so the loop goes on until len is reached; end
        // of file or an error ends it with the count so far.
        if (n <= 0) break;
        done += static_cast<unsigned long>(n);
    }
    return done;
}

unsigned long CCAloneFile::Write(const void* src, unsigned long len) {
    if (!m_pFile || !src) return 0;
    return std::fwrite(src, 1, len, m_pFile);
}

long CCAloneFile::Seek(long offset, int whence) {
    if (!m_pFile) return -1;
    std::fseek(m_pFile, offset, whence);
    // The result is the position after the move, not fseek's status.
    return std::ftell(m_pFile);
}

long CCAloneFile::Tell() {
    if (!m_pFile) return -1;
    return std::ftell(m_pFile);
}

void CCAloneFile::Close() {
    // Pointers handed out by GetBuffer become invalid here.
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nBufferSize = 0;
    if (m_pFile) {
        std::fclose(m_pFile);
        m_pFile = nullptr;
    }
}

unsigned long CCAloneFile::GetSize() {
    if (m_pBuffer) return m_nBufferSize;
    if (!m_pFile) return 0;
    const long pos = std::ftell(m_pFile);
    if (pos < 0 || std::fseek(m_pFile, 0, SEEK_END) != 0) return kFailedSize;
    const long end = std::ftell(m_pFile);
    // Measuring moved the shared position, so it is put back for the next Read or Write.
    std::fseek(m_pFile, pos, SEEK_SET);
    // Sizes are 32-bit in this layer: a failed query or a larger file counts as unreadable.
    if (end < 0 || static_cast<unsigned long>(end) >= kFailedSize) return kFailedSize;
    return static_cast<unsigned long>(end);
}

void* CCAloneFile::GetBuffer() {
    if (m_pBuffer) return m_pBuffer;
    // Only a failed size query blocks another attempt; after an empty file, a failed allocation or
    // a short read, m_nBufferSize is 0 and the next call tries again.
    if (!m_pFile || m_nBufferSize == kFailedSize) return nullptr;
    const unsigned long size = GetSize();
    m_nBufferSize = static_cast<unsigned int>(size);
    if (size == 0 || size == kFailedSize) return nullptr;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(size));
    if (!buffer) {
        m_nBufferSize = 0;
        return nullptr;
    }
    // Loading starts at byte 0 wherever the stream stood, and a full load leaves the position at
    // the end of the file.
    std::fseek(m_pFile, 0, SEEK_SET);
    if (std::fread(buffer, 1, size, m_pFile) != size) {
        std::free(buffer);
        m_nBufferSize = 0;
        return nullptr;
    }
    m_pBuffer = buffer;
    return m_pBuffer;
}
