/*
 * Tells characters apart by their lead bytes, without checking that the text is well formed.
 */
#include "engine/ui/Utf8Text.h"

namespace engine::ui {

namespace {
bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}
}  // namespace

size_t utf8CharacterCount(const std::string& text) {
    size_t count = 0;
    for (char byte : text) {
        if (!isContinuation(byte)) ++count;
    }
    return count;
}

std::string utf8Prefix(const std::string& text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Cuts before the lead byte that follows `count` characters: in bytes 61 C3 A9 62, a count
        // of 2 cuts at index 3.
        if (!isContinuation(text[i]) && seen++ == count) return text.substr(0, i);
    }
    return text;
}

size_t utf8LastCharacterBytes(const std::string& text) {
    size_t i = text.size();
    while (i > 0) {
        --i;
        if (!isContinuation(text[i])) return text.size() - i;
    }
    return text.size();
}

}  // namespace engine::ui
