/*
 * Opens the archives named in a list file and passes lookups and reads on to them. Reads pick the
 * archive by the reference's nPackIndex, so a reference is good only until the next Open or Close.
 */
#include "src/storage/pack/XPackList.h"

#include <cstdio>
#include <cstring>

#include "src/storage/base/CCHash.h"

XPackList::~XPackList() {
    Close();
}

bool XPackList::Open(const char* listPath, const char* /*section*/, PathResolver resolve) {
    Close();
    if (!XPackFile::Initialize()) return false;
    if (!listPath || !*listPath || !resolve) return false;
    FILE* list = std::fopen(listPath, "rb");
    if (!list) return false;
    char line[1024];
    char fullPath[1024];
    while (std::fgets(line, sizeof(line), list)) {
        const size_t length = std::strlen(line);
        // 1023 characters with no newline mean that the line goes on, unless the file ends right
        // there.
        if (length == sizeof(line) - 1 && line[length - 1] != '\n' && !std::feof(list)) {
            // A name longer than a path may be is refused whole, not opened in pieces.
            int c;
            while ((c = std::fgetc(list)) != EOF && c != '\n') {}
            continue;
        }
        line[std::strcspn(line, "\r\n")] = '\0';
        // Once 32 archives are open the remaining lines are still read but skipped, and Open
        // returns true all the same.
        if (!line[0] || m_nPackCount >= kMaxPackFiles) continue;
        resolve(fullPath, line);
        XPackFile* pack = new XPackFile();
        if (pack->Open(fullPath, m_nPackCount)) {
            // The count moves only on success, so the index given to Open equals the array
            // position: if the second of three archives fails, the third gets index 1.
            m_PackFilePtrList[m_nPackCount++] = pack;
        } else {
            delete pack;
        }
    }
    std::fclose(list);
    return true;
}

void XPackList::Close() {
    for (int i = 0; i < m_nPackCount; ++i) {
        delete m_PackFilePtrList[i];
        m_PackFilePtrList[i] = nullptr;
    }
    m_nPackCount = 0;
    XPackFile::Terminate();
}

bool XPackList::FindElemFile(unsigned int id, XPackFile::XPackElemFileRef& ref) {
    return XPackFile::FindElemFile(m_PackFilePtrList, m_nPackCount, id, ref);
}

bool XPackList::FindElemFile(const char* name, XPackFile::XPackElemFileRef& ref) {
    if (!name || !*name) return false;
    return FindElemFile(CC_GetFileNameHash(name), ref);
}

// An index out of range, such as the -1 of a fresh reference, gives null, which the reads turn
// into 0 or null.
XPackFile* XPackList::PackAt(int index) const {
    return (index >= 0 && index < m_nPackCount) ? m_PackFilePtrList[index] : nullptr;
}

unsigned long XPackList::ElemFileRead(XPackFile::XPackElemFileRef& ref, void* dst, unsigned long len) {
    XPackFile* pack = PackAt(ref.nPackIndex);
    return pack ? pack->ElemFileRead(ref, dst, len) : 0;
}

void* XPackList::GetElemFileBuffer(XPackFile::XPackElemFileRef& ref) {
    XPackFile* pack = PackAt(ref.nPackIndex);
    return pack ? pack->GetElemFileBuffer(ref) : nullptr;
}
