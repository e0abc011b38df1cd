/*
 * Hands both directions to the engine's codec; decoded bytes come back as a string that may
 * contain zero bytes.
 */
#include "src/update/Base64.h"

#include <vector>

#include "engine/base/Base64.h"

std::string base64_encode(const unsigned char* data, unsigned int length) {
    return engine::base64Encode(data, length);
}

std::string base64_decode(const std::string& text) {
    std::vector<unsigned char> bytes;
    engine::base64Decode(text.data(), text.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}
