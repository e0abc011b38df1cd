#include "src/common/Utf8.h"

#include <cstring>

namespace {

// Byte length of a character by its first byte.
int leadLength(unsigned char lead) {
    if (lead < 0xC0) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    if (lead < 0xF8) return 4;
    if (lead < 0xFC) return 5;
    if (lead < 0xFE) return 6;
    return 1;
}

// Walks a text character by character, never past its terminating zero.
struct Utf8Cursor {
    explicit Utf8Cursor(const char* t) : text(t ? t : ""), length(std::strlen(text)) {}

    bool atEnd() const { return pos >= length; }

    // Steps over one character and returns its byte length as the lead byte gives it.
    int step() {
        const int n = leadLength(static_cast<unsigned char>(text[pos]));
        pos = (length - pos < size_t(n)) ? length : pos + n;
        return n;
    }

    const char* text;
    size_t length;
    size_t pos = 0;
};

}  // namespace

int utf8_length(const char* text) {
    Utf8Cursor c(text);
    int count = 0;
    while (!c.atEnd()) {
        c.step();
        ++count;
    }
    return count;
}

int utf8_width_str(const char* text, int wideWidth) {
    Utf8Cursor c(text);
    int width = 0;
    while (!c.atEnd()) width += c.step() > 1 ? wideWidth : wideWidth / 2;
    return width;
}

int utf8_limit_length(const char* text, int limit) {
    Utf8Cursor c(text);
    int width = 0;
    while (!c.atEnd() && width < limit) width += c.step() > 1 ? 2 : 1;
    return static_cast<int>(c.pos);
}

std::string utf8_substr(const char* text, int first, int count) {
    if (count == 0 || first < 0) return std::string();
    Utf8Cursor c(text);
    for (int i = 0; i < first && !c.atEnd(); ++i) c.step();
    if (c.atEnd()) return std::string();
    const size_t begin = c.pos;
    for (int i = 0; (count < 0 || i < count) && !c.atEnd(); ++i) c.step();
    return std::string(c.text + begin, c.pos - begin);
}
