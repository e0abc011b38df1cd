#pragma once

#include <string>

// Character-wise helpers for UTF-8 text. Characters are stepped by their lead byte only
// (continuation bytes in lead position count as one-byte characters); nothing is validated, a
// null text is the empty text, and nothing at or past the terminating zero is read, even when the
// last lead byte promises more bytes than remain.

// Number of characters.
int utf8_length(const char* text);

// Display width: `wideWidth` per character of two or more bytes, wideWidth / 2 per one-byte one.
int utf8_width_str(const char* text, int wideWidth);

// Byte length of the longest prefix whose width (1 per one-byte character, 2 per longer one) was
// below `limit` before its last character was taken.
int utf8_limit_length(const char* text, int limit);

// `count` characters starting at character `first` (all the rest when count < 0); empty when
// first is negative or past the last character.
std::string utf8_substr(const char* text, int first, int count);
