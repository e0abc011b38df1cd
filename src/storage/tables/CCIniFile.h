#pragma once

#include "src/storage/base/CCRefObject.h"
#include "src/storage/tables/CCIniStore.h"

// A keyed settings file: sections, keys, text and number values, lists of numbers.
class ICCIniFile : public ICCRefObject {
public:
    virtual int Save(const char* path) = 0;
    virtual void Clear() = 0;
    virtual int IsSectionExist(const char* section) = 0;
    virtual int GetString(const char* section, const char* key, const char* defaultValue, char* out,
                          unsigned int outSize) = 0;
    virtual int GetInteger(const char* section, const char* key, int defaultValue, int* out) = 0;
    virtual int GetInteger2(const char* section, const char* key, int* a, int* b) = 0;
    virtual int GetIntegers(const char* section, const char* key, int defaultValue, int* values, int count) = 0;
    virtual int GetFloat(const char* section, const char* key, float defaultValue, float* out) = 0;
    virtual int GetFloat2(const char* section, const char* key, float* a, float* b) = 0;
    virtual int GetFloats(const char* section, const char* key, float defaultValue, float* values, int count) = 0;
    virtual int WriteString(const char* section, const char* key, const char* value) = 0;
    virtual int WriteInteger(const char* section, const char* key, int value) = 0;
    virtual int WriteInteger2(const char* section, const char* key, int a, int b) = 0;
    virtual int WriteIntegers(const char* section, const char* key, int* values, int count) = 0;
    virtual int WriteFloat(const char* section, const char* key, float value) = 0;
    virtual int WriteFloat2(const char* section, const char* key, float a, float b) = 0;
    virtual int WriteFloats(const char* section, const char* key, float* values, int count) = 0;

protected:
    ~ICCIniFile() = default;
};

// An INI file read whole at open; lookups and writes work on its store, Save writes it back.
// A missing file gives an empty store, so opening never fails and lookups find nothing.
class CCIniFile : public ICCIniFile, public CCRefObject {
public:
    CCIniFile() = default;
    ~CCIniFile() override = default;

    void AddRef() override { IncRefCount(); }
    void Release() override { DecRefCount(); }

    // Keeps path (up to 1023 bytes) and loads the file when it can be read; always true.
    bool OpenFile(const char* path, const char* mode);

    // Writes the store to path, or to the opened path when path is null or empty; 1 on success.
    int Save(const char* path) override;
    void Clear() override;
    int IsSectionExist(const char* section) override;
    // 1 and the value (cut to outSize - 1 bytes) when the key exists; else 0 and out untouched.
    int GetString(const char* section, const char* key, const char* defaultValue, char* out,
                  unsigned int outSize) override;
    int GetInteger(const char* section, const char* key, int defaultValue, int* out) override;
    int GetInteger2(const char* section, const char* key, int* a, int* b) override;
    int GetIntegers(const char* section, const char* key, int defaultValue, int* values, int count) override;
    int GetFloat(const char* section, const char* key, float defaultValue, float* out) override;
    int GetFloat2(const char* section, const char* key, float* a, float* b) override;
    int GetFloats(const char* section, const char* key, float defaultValue, float* values, int count) override;
    int WriteString(const char* section, const char* key, const char* value) override;
    int WriteInteger(const char* section, const char* key, int value) override;
    int WriteInteger2(const char* section, const char* key, int a, int b) override;
    int WriteIntegers(const char* section, const char* key, int* values, int count) override;
    int WriteFloat(const char* section, const char* key, float value) override;
    int WriteFloat2(const char* section, const char* key, float a, float b) override;
    int WriteFloats(const char* section, const char* key, float* values, int count) override;

private:
    static constexpr unsigned int kValueBufferSize = 1024;
    // The value as the typed reads see it: a zeroed buffer filled by GetString.
    void ReadValue(const char* section, const char* key, char* buffer);
    // The "%d,%d" / "%f,%f" pair reads; always 0.
    template <class T>
    int ScanPair(const char* section, const char* key, const char* format, T* a, T* b);
    // A comma-separated list read with parse, at most count values; the number read.
    template <class T>
    int ReadList(const char* section, const char* key, T defaultValue, T* values, int count, T (*parse)(char**, T));
    template <class T, class Format>
    int WriteList(const char* section, const char* key, const T* values, int count, Format format);

    char m_szPath[1024] = "";
    CCIniStore m_Store;
};

// Opens an INI file through the file layer (packs included); the object comes back with count 0.
CCIniFile* CCf_OpenIniFile(const char* path);
