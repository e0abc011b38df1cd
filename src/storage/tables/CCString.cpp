/*
 * Small parsers that read numbers and separators from text by moving the caller's cursor, so that
 * calls can be chained along a list. A float is built from two of them: the integer step, then the
 * fraction step from where the first one stopped.
 */
#include "src/storage/tables/CCString.h"

#include <cctype>

namespace {

inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// The integer step of CC_StringGetInt, also telling whether a "-" was read so that a float's
// sign survives an integer part of 0 ("-0.5").
int ParseInt(char** cursor, int defaultValue, bool* negative) {
    *negative = false;
    if (!cursor || !*cursor) return defaultValue;
    char* p = *cursor;
    while (IsBlank(*p)) ++p;
    if (*p == '-') {
        *negative = true;
        ++p;
        while (IsBlank(*p)) ++p;
    }
    // The cursor still moves past the blanks and a "-" when no digit follows, even though the
    // default is returned.
    if (!IsDigit(*p)) {
        *cursor = p;
        return defaultValue;
    }
    // Unsigned accumulation: an overlong number wraps instead of overflowing a signed value.
    unsigned int value = 0;
    while (IsDigit(*p)) value = value * 10u + static_cast<unsigned int>(*p++ - '0');
    *cursor = p;
    // Negating while still unsigned lets "-2147483648" come out right without a signed overflow.
    return static_cast<int>(*negative ? 0u - value : value);
}

}  // namespace

// Whitespace, line breaks included, is consumed even when the symbol is not found.
int CC_StringSkipSymbol(char** cursor, int symbol) {
    if (!cursor || !*cursor) return 0;
    char* p = *cursor;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    *cursor = p;
    if (*p && static_cast<unsigned char>(*p) == static_cast<unsigned char>(symbol)) {
        *cursor = p + 1;
        return 1;
    }
    return 0;
}

int CC_StringGetInt(char** cursor, int defaultValue) {
    bool negative;
    return ParseInt(cursor, defaultValue, &negative);
}

float CC_StringGetFraction(char** cursor, float defaultValue) {
    if (!cursor || !*cursor) return defaultValue;
    char* p = *cursor;
    while (IsBlank(*p)) ++p;
    // No point means a whole number, so the fraction is 0; the default is for a point without
    // digits after it.
    if (*p != '.') {
        *cursor = p;
        return 0.0f;
    }
    ++p;
    while (IsBlank(*p)) ++p;
    if (!IsDigit(*p)) {
        *cursor = p;
        return defaultValue;
    }
    float value = 0.0f;
    float scale = 0.1f;
    // For ".25" this adds 2 * 0.1 and 5 * 0.01.
    while (IsDigit(*p)) {
        value += static_cast<float>(*p++ - '0') * scale;
        scale /= 10.0f;
    }
    *cursor = p;
    return value;
}

float CC_StringGetFloat(char** cursor, float defaultValue) {
    if (!cursor || !*cursor) return defaultValue;
    bool negative;
    const int whole = ParseInt(cursor, 0, &negative);
    const float fraction = CC_StringGetFraction(cursor, 0.0f);
    // The sign is removed before the fraction is added: "-2.5" gives 2 + 0.5, then -2.5. Negating
    // as a double also copes with the lowest int.
    const float magnitude = static_cast<float>(whole < 0 ? -static_cast<double>(whole) : whole) + fraction;
    return negative ? -magnitude : magnitude;
}
