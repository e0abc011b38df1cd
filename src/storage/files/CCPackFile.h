#pragma once

#include "src/storage/base/ICCFile.h"
#include "src/storage/pack/XPackFile.h"

// An element of an archive of the file layer's pack list, read-only. Opened and read while the
// runtime that owns the list runs; afterwards it reads nothing.
class CCPackFile : public ICCFile, public CCRefObject {
public:
    CCPackFile() = default;
    ~CCPackFile() override;

    void AddRef() override { IncRefCount(); }
    void Release() override { DecRefCount(); }
    unsigned long Read(void* dst, unsigned long len) override;
    unsigned long Write(const void* src, unsigned long len) override;
    long Seek(long offset, int whence) override;
    long Tell() override;
    void Close() override;
    unsigned long GetSize() override;
    void* GetBuffer() override;

    // Closes first, then looks the full element name up in the pack list.
    bool Open(const char* name);

private:
    bool IsOpen() const { return m_Ref.nElemFileID != 0; }

    XPackFile::XPackElemFileRef m_Ref;
    unsigned char* m_pBuffer = nullptr;  // taken from the element cache; freed with std::free
};
