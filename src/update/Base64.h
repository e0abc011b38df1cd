#pragma once

#include <string>

// Standard Base64 for the web services' picture data, on the engine's one codec.
std::string base64_encode(const unsigned char* data, unsigned int length);
// Decodes up to the first "=" or the first character outside the alphabet; bytes as text.
std::string base64_decode(const std::string& text);
