#pragma once

#include <cstdio>

#include "src/storage/base/ICCFile.h"

// A loose disk file read and written through stdio, with an optional whole-file buffer.
class CCAloneFile : public ICCFile, public CCRefObject {
public:
    CCAloneFile() = default;
    ~CCAloneFile() override;

    void AddRef() override { IncRefCount(); }
    void Release() override { DecRefCount(); }
    unsigned long Read(void* dst, unsigned long len) override;
    unsigned long Write(const void* src, unsigned long len) override;
    long Seek(long offset, int whence) override;
    long Tell() override;
    void Close() override;
    unsigned long GetSize() override;
    void* GetBuffer() override;

    // Closes first, then opens name (at most 1023 bytes) unchanged with the stdio mode.
    bool Open(const char* name, const char* mode);
    // Opens name for writing and reading, truncating it ("wb+").
    bool Create(const char* name);
    // Reads len bytes at offset in one call, leaving the stream's position and buffer alone (for
    // read-only streams: an archive's elements); the number of bytes read.
    unsigned long ReadAt(unsigned long offset, void* dst, unsigned long len);

private:
    // A size query that failed is remembered so that GetBuffer does not retry it.
    static constexpr unsigned int kFailedSize = 0xFFFFFFFFu;

    FILE* m_pFile = nullptr;
    unsigned char* m_pBuffer = nullptr;
    unsigned int m_nBufferSize = 0;
};
