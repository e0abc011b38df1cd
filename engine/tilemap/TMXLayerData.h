#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The four high bits of a global id: horizontal, vertical and diagonal flip, and the 120-degree
// rotation of hexagonal maps (kept by the editor even after the orientation changed).
constexpr uint32_t kTMXFlippedHorizontally = 0x80000000u;
constexpr uint32_t kTMXFlippedVertically = 0x40000000u;
constexpr uint32_t kTMXFlippedDiagonally = 0x20000000u;
constexpr uint32_t kTMXRotatedHexagonal120 = 0x10000000u;
constexpr uint32_t kTMXFlagBits = 0xF0000000u;
constexpr int kTMXFlagShift = 28;

enum class TMXDataResult { Ok, Damaged, Unsupported };

// True for the encodings and compressions decodeTMXLayerData reads: "csv" (no compression), or
// "base64" with no compression, "zlib", "gzip" or "zstd".
bool isSupportedTMXData(const std::string& encoding, const std::string& compression);

// Decodes the text of a layer's data element into exactly `count` global tile ids (little-endian 32-bit
// ids when binary). `gids` gets the ids without their flag bits; `flags` gets one byte per tile (the
// flag bits shifted down by kTMXFlagShift) when any tile has flags, and stays empty otherwise.
// Unsupported for an encoding or compression isSupportedTMXData refuses; Damaged, with both outputs
// untouched, when the text does not hold exactly that many ids.
TMXDataResult decodeTMXLayerData(const char* text, size_t length, const std::string& encoding,
                                 const std::string& compression, size_t count, std::vector<uint32_t>& gids,
                                 std::vector<uint8_t>& flags);

// Moves the flag bits of raw ids into `flags` (one byte per id, shifted down by kTMXFlagShift) when
// any id has some; `flags` is left empty otherwise.
void splitTMXFlags(std::vector<uint32_t>& ids, std::vector<uint8_t>& flags);

// The engine's Base64 with white space skipped; false on any other character or bad padding.
bool decodeTMXBase64(const char* text, size_t length, std::vector<unsigned char>& out);

}  // namespace engine
