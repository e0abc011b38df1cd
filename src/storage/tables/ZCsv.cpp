#include "src/storage/tables/ZCsv.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"

ZCsv::ZCsv(const char* name, char separator) : m_separator(separator) {
    setName(name);
    char path[NAME_SIZE];
    const int n = snprintf(path, sizeof path, "config/%s", m_name);
    if (n < 0 || size_t(n) >= sizeof path) {
        engine::log("ZCsv: table name too long: %s", m_name);
        adopt(nullptr, 0);
        return;
    }
    engine::FileUtils* files = engine::FileUtils::getInstance();
    const std::vector<unsigned char> bytes = files->getDataFromFile(files->fullPathForFilename(path));
    adopt(bytes.data(), bytes.size());
}

ZCsv::ZCsv(const unsigned char* data, unsigned long length, const char* name, char separator) : m_separator(separator) {
    setName(name);
    adopt(data, length);
}

void ZCsv::setName(const char* name) {
    snprintf(m_name, sizeof m_name, "%s", name ? name : "");
}

void ZCsv::adopt(const unsigned char* data, unsigned long length) {
    // Two bytes of room stay free for the zero padding after the data.
    if (!data || length > UINT32_MAX - 2) length = 0;
    m_length = static_cast<unsigned>(length);
    m_data.assign(size_t(m_length) + 2, '\0');
    if (m_length) std::memcpy(m_data.data(), data, m_length);
    m_pos = m_data.data();
    skipLeadingComments();
}

void ZCsv::skipLeadingComments() {
    while (m_pos < dataEnd() && (*m_pos == '\r' || *m_pos == '\n' || isCommentRow(m_pos))) ReadLine();
}

bool ZCsv::isCommentRow(const char* p) const {
    // p is inside the data, so p[1] and p[2] are at worst the zero padding.
    if (p >= dataEnd()) return false;
    if (*p == '"') ++p;
    return p[0] == '#' || (p[0] == '/' && p[1] == '/');
}

ZCsv& ZCsv::ReadItem() {
    const char* p = m_pos;
    const char* const end = dataEnd();
    if (p >= end || *p == '\0') {
        m_pos = end;
        m_item[0] = '\0';
        m_itemLength = 0;
        return *this;
    }

    char* out = m_item;
    char* outEnd = m_item + ITEM_SIZE - 1;  // last byte is for the terminating zero
    if (*p == '"') {
        ++p;
        if (p < end && *p == '\\') ++p;
        while (p < end && *p != '\0') {
            const unsigned char c = static_cast<unsigned char>(*p++);
            if (c == '"') {
                if (p < end && *p == '"') {
                    ++p;
                    if (out < outEnd) *out++ = '"';
                    continue;
                }
                break;
            }
            if (c == '\n') {
                // A break inside quotes is kept as CR LF; when both no longer fit, the item ends here.
                if (outEnd - out >= 2) {
                    *out++ = '\r';
                    *out++ = '\n';
                } else {
                    outEnd = out;
                }
            } else if (c >= 32 && out < outEnd) {
                *out++ = static_cast<char>(c);
            }
        }
    } else if (*p == '\\') {
        ++p;
    }
    // The unquoted part (all of an unquoted item, the tail of a quoted one) is copied in one piece.
    const char* const start = p;
    while (p < end && *p != m_separator && *p != '\r' && *p != '\n' && *p != '\0') ++p;
    const size_t n = std::min(size_t(p - start), size_t(outEnd - out));
    std::memcpy(out, start, n);
    out += n;
    *out = '\0';
    m_itemLength = unsigned(out - m_item);
    if (p < end && *p == m_separator) ++p;
    m_pos = p;
    return *this;
}

ZCsv& ZCsv::ReadLine() {
    const char* const end = dataEnd();
    for (;;) {
        while (m_pos < end && *m_pos != '\0' && *m_pos != '\r' && *m_pos != '\n') ReadItem();
        if (m_pos >= end || *m_pos == '\0') {
            m_pos = end;
            return *this;
        }
        while (m_pos < end && (*m_pos == '\r' || *m_pos == '\n' || *m_pos == '\0')) ++m_pos;
        if (!isCommentRow(m_pos)) return *this;
    }
}

const char* ZCsv::readNumberText() {
    ReadItem();
    const char* s = m_item;
    while (*s >= 1 && *s <= 32) ++s;
    if ((*s < '0' || *s > '9') && *s != '-') return nullptr;
    return s;
}

// A negative number is read as plain decimal; any other starts with a digit and is read with the
// base taken from its prefix (0x hexadecimal, 0 octal), then narrowed to 32 bits.
int ZCsv::ReadValue(int defaultValue) {
    const char* s = readNumberText();
    if (!s) return defaultValue;
    return static_cast<int>(std::strtol(s, nullptr, *s == '-' ? 10 : 0));
}

unsigned int ZCsv::ReadValue(unsigned int defaultValue) {
    return static_cast<unsigned int>(ReadValue(static_cast<int>(defaultValue)));
}

// A negative number is converted to double and narrowed; any other directly to float. A "0x"
// prefix with neither a hexadecimal digit nor a point after it holds no number.
float ZCsv::ReadValue(float defaultValue) {
    const char* s = readNumberText();
    if (!s) return defaultValue;
    if (*s == '-') return static_cast<float>(std::strtod(s, nullptr));
    if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X') && !std::isxdigit(static_cast<unsigned char>(s[2])) && s[2] != '.')
        return defaultValue;
    return std::strtof(s, nullptr);
}

ZCsv& ZCsv::operator>>(char* dst) {
    return ReadString(dst, ITEM_SIZE);
}

ZCsv& ZCsv::ReadString(char* dst, size_t dstSize) {
    ReadItem();
    if (dstSize > 0) {
        const size_t n = std::min(size_t(m_itemLength), dstSize - 1);
        std::memcpy(dst, m_item, n);
        dst[n] = '\0';
    }
    return *this;
}

ZCsv& ZCsv::operator>>(unsigned int& value) {
    value = ReadValue(value);
    return *this;
}

ZCsv& ZCsv::ResetReadPoint() {
    m_pos = m_data.data();
    return *this;
}
