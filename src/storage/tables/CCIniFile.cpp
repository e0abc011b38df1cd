/*
 * Gives typed access to an INI text that is held in memory. OpenFile fills the store from disk;
 * the reads then look a key up as text and turn it into numbers, and the writes turn numbers into
 * text and put it back under the key. Nothing reaches the disk until Save writes out the whole
 * store. Pair reads go through sscanf, while single integers and lists use the cursor parsers, so
 * the two groups treat blanks and malformed text differently.
 */
#include "src/storage/tables/CCIniFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/storage/base/CCAloneFile.h"
#include "src/storage/base/ICCFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/tables/CCString.h"

namespace {

std::string FormatInt(int value) {
    return std::to_string(value);
}

// Fixed notation matters because CC_StringGetFloat knows no exponent. 0.5 becomes "0.500000", and
// digits past the sixth decimal are lost. The longest finite float has 39 digits before the point,
// which fits in 64 bytes.
std::string FormatFloat(float value) {
    char text[64];
    std::snprintf(text, sizeof(text), "%f", static_cast<double>(value));
    return text;
}

}  // namespace

bool CCIniFile::OpenFile(const char* path, const char* /*mode*/) {
    std::strncpy(m_szPath, path ? path : "", sizeof(m_szPath) - 1);
    m_szPath[sizeof(m_szPath) - 1] = '\0';
    // Clearing first means that reopening an object on an unreadable path leaves it empty instead
    // of keeping the previous file's keys.
    m_Store.Clear();
    if (ICCFile* file = CCf_OpenFile(m_szPath, "rb", false)) {
        if (const void* data = file->GetBuffer()) m_Store.Parse(static_cast<const char*>(data), file->GetSize());
        file->Release();
    }
    return true;
}

int CCIniFile::Save(const char* path) {
    const char* target = (path && *path) ? path : m_szPath;
    CCAloneFile* file = CCf_CreateFile(target);
    if (!file) return 0;
    const std::string text = m_Store.ToText();
    // A short write counts as a failure, but the file is released either way.
    const bool ok = file->Write(text.data(), text.size()) == text.size();
    file->Release();
    return ok ? 1 : 0;
}

void CCIniFile::Clear() {
    m_Store.Clear();
}

int CCIniFile::IsSectionExist(const char* section) {
    return m_Store.HasSection(section) ? 1 : 0;
}

int CCIniFile::GetString(const char* section, const char* key, const char* /*defaultValue*/, char* out,
                         unsigned int outSize) {
    const std::string* value = m_Store.Find(section, key);
    // The zero test must come before outSize - 1, which would wrap to a huge unsigned limit. With
    // outSize 4, "hello" is returned as "hel".
    if (!value || !out || outSize == 0) return 0;
    const size_t length = std::min<size_t>(value->size(), outSize - 1);
    std::memcpy(out, value->data(), length);
    out[length] = '\0';
    return 1;
}

// Returns 0 and leaves *out alone only when the key is missing or out is null. A key whose value
// does not start with a number still returns 1, with defaultValue in *out; "12abc" gives 12.
int CCIniFile::GetInteger(const char* section, const char* key, int defaultValue, int* out) {
    const std::string* value = m_Store.Find(section, key);
    if (!value || !out) return 0;
    // The parser moves a cursor over mutable text, so it works on a copy. The zero fill plus the
    // reduced copy length keeps that copy terminated.
    char buffer[kValueBufferSize] = {};
    std::strncpy(buffer, value->c_str(), sizeof(buffer) - 1);
    char* cursor = buffer;
    *out = CC_StringGetInt(&cursor, defaultValue);
    return 1;
}

// A missing key leaves the buffer as an empty string, so callers parse it without checking whether
// the lookup succeeded.
void CCIniFile::ReadValue(const char* section, const char* key, char* buffer) {
    std::memset(buffer, 0, kValueBufferSize);
    GetString(section, key, "", buffer, kValueBufferSize);
}

int CCIniFile::GetInteger2(const char* section, const char* key, int* a, int* b) {
    return ScanPair(section, key, "%d,%d", a, b);
}

int CCIniFile::GetFloat2(const char* section, const char* key, float* a, float* b) {
    return ScanPair(section, key, "%f,%f", a, b);
}

int CCIniFile::GetFloat(const char* section, const char* key, float /*defaultValue*/, float* out) {
    char buffer[kValueBufferSize];
    ReadValue(section, key, buffer);
    float value = 0;
    // *out changes only when a number was scanned and the result is 0 in both cases, so a caller
    // presets *out with its fallback.
    if (out && std::sscanf(buffer, "%f", &value) == 1) *out = value;
    return 0;
}

int CCIniFile::GetIntegers(const char* section, const char* key, int defaultValue, int* values, int count) {
    return ReadList(section, key, defaultValue, values, count, CC_StringGetInt);
}

int CCIniFile::GetFloats(const char* section, const char* key, float defaultValue, float* values, int count) {
    return ReadList(section, key, defaultValue, values, count, CC_StringGetFloat);
}

template <class T>
int CCIniFile::ScanPair(const char* section, const char* key, const char* format, T* a, T* b) {
    char buffer[kValueBufferSize];
    ReadValue(section, key, buffer);
    T first = 0;
    T second = 0;
    // Each target is stored only if its own number was scanned: "5" sets a and leaves b as it was.
    // The comma must directly follow the first number, so "3 ,4" also sets only a.
    const int scanned = std::sscanf(buffer, format, &first, &second);
    if (a && scanned >= 1) *a = first;
    if (b && scanned >= 2) *b = second;
    return 0;
}

template <class T>
int CCIniFile::ReadList(const char* section, const char* key, T defaultValue, T* values, int count,
                        T (*parse)(char**, T)) {
    if (!values || count <= 0) return 0;
    // Filling every slot first gives the entries past the end of a short list the default as well.
    for (int i = 0; i < count; ++i) values[i] = defaultValue;
    char buffer[kValueBufferSize];
    ReadValue(section, key, buffer);
    char* cursor = buffer;
    int read = 0;
    // With integers, count 4 and default 9, "1,,3" yields 1, 9, 3, 9 and returns 3: the empty
    // entry takes the default without moving the cursor, and the comma step then passes it.
    // Anything other than a comma after a number ends the list, so "1 2,3" returns 1.
    while (*cursor && read < count) {
        values[read++] = parse(&cursor, defaultValue);
        if (!CC_StringSkipSymbol(&cursor, ',')) break;
    }
    return read;
}

int CCIniFile::WriteString(const char* section, const char* key, const char* value) {
    if (!section || !key || !value) return 0;
    m_Store.Set(section, key, value);
    return 1;
}

int CCIniFile::WriteInteger(const char* section, const char* key, int value) {
    return WriteList(section, key, &value, 1, FormatInt);
}

int CCIniFile::WriteInteger2(const char* section, const char* key, int a, int b) {
    const int values[2] = {a, b};
    return WriteList(section, key, values, 2, FormatInt);
}

int CCIniFile::WriteIntegers(const char* section, const char* key, int* values, int count) {
    return WriteList(section, key, values, count, FormatInt);
}

int CCIniFile::WriteFloat(const char* section, const char* key, float value) {
    return WriteList(section, key, &value, 1, FormatFloat);
}

int CCIniFile::WriteFloat2(const char* section, const char* key, float a, float b) {
    const float values[2] = {a, b};
    return WriteList(section, key, values, 2, FormatFloat);
}

int CCIniFile::WriteFloats(const char* section, const char* key, float* values, int count) {
    return WriteList(section, key, values, count, FormatFloat);
}

// Joins the values with commas and no blanks, so 1, 2, 3 is stored as "1,2,3", the form that
// ScanPair and ReadList accept. An empty or null list is refused and any value already stored
// under the key stays.
template <class T, class Format>
int CCIniFile::WriteList(const char* section, const char* key, const T* values, int count, Format format) {
    if (!section || !key || !values || count <= 0) return 0;
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i) text += ",";
        text += format(values[i]);
    }
    m_Store.Set(section, key, text);
    return 1;
}

CCIniFile* CCf_OpenIniFile(const char* path) {
    CCIniFile* ini = new CCIniFile();
    if (ini->OpenFile(path, "rb")) return ini;
    delete ini;
    return nullptr;
}
