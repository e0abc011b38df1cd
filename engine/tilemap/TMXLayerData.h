#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Decodes the text of a layer's data element into exactly `count` global tile ids: "csv", or
// "base64" with no compression, "zlib" or "gzip" (little-endian 32-bit ids). Flip flags are removed.
// False, with out untouched, when the text does not hold exactly that many ids.
bool decodeTMXLayerData(const std::string& text, const std::string& encoding, const std::string& compression,
                        size_t count, std::vector<uint32_t>& out);

// Standard Base64 (RFC 4648); white space is skipped. False on any other character or bad padding.
bool decodeTMXBase64(const std::string& text, std::vector<unsigned char>& out);

}  // namespace engine
