#pragma once

#include <cstddef>
#include <string>

namespace engine::ui {

// Counting and cutting UTF-8 text by characters (the text fields' lengths are characters, not bytes).
size_t utf8CharacterCount(const std::string& text);
// The first `count` characters.
std::string utf8Prefix(const std::string& text, size_t count);
// The byte length of the last character (0 for empty text).
size_t utf8LastCharacterBytes(const std::string& text);

}  // namespace engine::ui
