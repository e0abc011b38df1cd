/*
 * Reads one pack element through m_Ref, which holds its id, size and position. Reads go through
 * the shared element cache until GetBuffer takes the element out of it; from then on this object
 * owns the bytes and Read copies from them.
 */
#include "src/storage/files/CCPackFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "src/storage/files/CCFileSystem.h"
#include "src/storage/pack/XPackList.h"

CCPackFile::~CCPackFile() {
    CCPackFile::Close();
}

bool CCPackFile::Open(const char* name) {
    Close();
    XPackList* packs = CCf_GetPackList();
    if (packs && packs->FindElemFile(name, m_Ref)) return true;
    Close();
    return false;
}

unsigned long CCPackFile::Read(void* dst, unsigned long len) {
    if (!IsOpen()) return 0;
    if (!m_pBuffer) {
        XPackList* packs = CCf_GetPackList();
        return packs ? packs->ElemFileRead(m_Ref, dst, len) : 0;
    }
    return dst ? XPackFile::CopyAtPosition(m_Ref, m_pBuffer, dst, len) : 0;
}

unsigned long CCPackFile::Write(const void*, unsigned long) {
    return 0;
}

long CCPackFile::Seek(long offset, int whence) {
    if (!IsOpen()) return 0;
    const long size = static_cast<long>(m_Ref.nSize);
    long pos = m_Ref.nOffset;
    if (whence == SEEK_SET) {
        pos = offset;
    } else if (whence == SEEK_CUR) {
        // Compares by subtraction so that a huge offset cannot overflow the sum: with size 100 and
        // position 90, an offset of 20 gives 100.
        pos = (offset > size - pos) ? size : pos + offset;
    } else if (whence == SEEK_END) {
        // The offset is raised to at least -size - 1, so the sum is never below -1, which the
        // clamp turns into 0.
        pos = (offset > 0) ? size : size + std::max(offset, -size - 1);
    }
    m_Ref.nOffset = static_cast<int>(std::clamp(pos, 0L, size));
    return m_Ref.nOffset;
}

long CCPackFile::Tell() {
    return m_Ref.nOffset;
}

void CCPackFile::Close() {
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_Ref = XPackFile::XPackElemFileRef();
}

unsigned long CCPackFile::GetSize() {
    return m_Ref.nSize;
}

void* CCPackFile::GetBuffer() {
    if (!IsOpen()) return nullptr;
    if (!m_pBuffer) {
        XPackList* packs = CCf_GetPackList();
        // Does not move the read position, so a Read afterwards continues where the last one
        // stopped.
        if (packs) m_pBuffer = static_cast<unsigned char*>(packs->GetElemFileBuffer(m_Ref));
    }
    return m_pBuffer;
}
