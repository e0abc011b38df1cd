#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The ".wdp" picture form: a PNG file whose first three bytes (all of them when the file is shorter)
// are stored scrambled with an 8-bit key K; every later byte is stored as it is. Byte i (i < 3) is
// restored as (stored - i + K) mod 256 and stored as (original + i - K) mod 256.
//
// K is a build setting (the CMake cache variable BRAMBLE_WDP_KEY); the reader here and the tools that
// write such files share it through wdpKey().
unsigned char wdpKey();

// Restores the scrambled head in place (what readers do before decoding as PNG).
void unscrambleWdp(unsigned char* bytes, size_t size);
// Scrambles the head of a PNG file in place (what writers do).
void scrambleWdp(unsigned char* bytes, size_t size);

// Whether the bytes, once restored, start with the PNG signature.
bool isWdp(const unsigned char* bytes, size_t size);

}  // namespace engine
