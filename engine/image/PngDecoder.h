#pragma once

#include <cstddef>
#include <string>

#include "engine/image/Image.h"

namespace engine {

// Decodes a PNG held in memory into straight-alpha RGBA8, whatever its colour type and bit depth:
// palettes and low bit depths are expanded, tRNS becomes alpha, grey becomes r = g = b, 16-bit samples
// are rounded to 8 bits, interlaced files are assembled. Samples are taken as stored: gamma and
// colour-space chunks (gAMA, cHRM, sRGB, iCCP) change nothing. A picture whose RGBA size would exceed
// maxBytes is refused before anything is allocated for it. False, with a log line naming `name`, on
// failure; `out` is only changed on success.
bool decodePng(const unsigned char* bytes, size_t size, size_t maxBytes, const std::string& name, Image& out);

// Whether the bytes start with the PNG signature.
bool isPng(const unsigned char* bytes, size_t size);

}  // namespace engine
