#pragma once

#include "src/storage/pack/XPackFile.h"

// The archives named in a pack list file, searched in list order. Changed only from the main
// thread; element reads go through the archives' shared lock.
class XPackList {
public:
    static constexpr int kMaxPackFiles = 32;

    XPackList() = default;
    ~XPackList();
    XPackList(const XPackList&) = delete;
    XPackList& operator=(const XPackList&) = delete;

    // Turns a name from the list into the path opened; dst holds 1024 bytes.
    using PathResolver = char* (*)(char* dst, const char* name);

    // Opens every archive named in listPath, one file name a line, each name resolved by
    // resolve; the section is not used. False only when the reader cannot start or the list
    // file cannot be opened.
    bool Open(const char* listPath, const char* section, PathResolver resolve);
    // Destroys every archive and stops the reader (the element cache is emptied).
    void Close();

    bool FindElemFile(unsigned int id, XPackFile::XPackElemFileRef& ref);
    bool FindElemFile(const char* name, XPackFile::XPackElemFileRef& ref);
    unsigned long ElemFileRead(XPackFile::XPackElemFileRef& ref, void* dst, unsigned long len);
    void* GetElemFileBuffer(XPackFile::XPackElemFileRef& ref);

    int GetPackCount() const { return m_nPackCount; }

private:
    XPackFile* PackAt(int index) const;

    XPackFile* m_PackFilePtrList[kMaxPackFiles] = {};
    int m_nPackCount = 0;
};
