#pragma once

#include <cstddef>
#include <string>

#include "engine/image/Image.h"

namespace engine {

// Decodes a baseline or progressive JPEG held in memory (grey or colour) into opaque RGBA8. A picture
// whose RGBA size would exceed maxBytes is refused before anything is allocated for it; a truncated or
// damaged file is refused too, rather than shown half grey. CMYK files are not supported. False, with a
// log line naming `name`, on failure; `out` is only changed on success.
bool decodeJpeg(const unsigned char* bytes, size_t size, size_t maxBytes, const std::string& name, Image& out);

// Whether the bytes start with a JPEG start-of-image marker.
bool isJpeg(const unsigned char* bytes, size_t size);

}  // namespace engine
