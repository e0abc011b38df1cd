#pragma once

#include <string>

namespace engine {

// The replacement character a broken UTF-8 sequence decodes to.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Code points of UTF-8 text. Never reads past the text: a byte that does not start a well-formed
// sequence (stray continuation byte, truncated sequence, overlong form, surrogate, value above
// U+10FFFF) becomes one U+FFFD and decoding goes on at the next byte.
std::u32string decodeUtf8(const std::string& text);

}  // namespace engine
