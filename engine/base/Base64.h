#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

// Standard Base64 (RFC 4648: "A"-"Z", "a"-"z", "0"-"9", "+", "/", groups completed with "="), the one
// codec of the tree.

std::string base64Encode(const unsigned char* data, size_t length);

// Decodes up to the first "=" or the first character outside the alphabet; a last group of 2 or 3
// characters gives 1 or 2 bytes (a lone character gives none). Appends the bytes to `out` and answers
// how many characters were taken as data, so a caller that wants the whole text to be Base64 can tell.
size_t base64Decode(const char* text, size_t length, std::vector<unsigned char>& out);

}  // namespace engine
