#pragma once

#include "src/storage/base/CCRefObject.h"

// A file opened through the file layer: a loose disk file or a pack element, read the same way.
class ICCFile : public ICCRefObject {
public:
    virtual unsigned long Read(void* dst, unsigned long len) = 0;
    virtual unsigned long Write(const void* src, unsigned long len) = 0;
    virtual long Seek(long offset, int whence) = 0;
    virtual long Tell() = 0;
    virtual void Close() = 0;
    virtual unsigned long GetSize() = 0;
    // The whole content in memory, owned by the object; null when it cannot be read.
    virtual void* GetBuffer() = 0;

protected:
    ~ICCFile() = default;
};
