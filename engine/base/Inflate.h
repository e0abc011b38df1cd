#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// Inflates a zlib, gzip or raw deflate stream (as zlib's windowBits choose: 15 zlib, 15 + 16 gzip,
// 15 + 32 either), appending to `out` only what really comes out and never past `limit` bytes in all.
// False when the stream is damaged, truncated or would pass the limit.
bool inflateBounded(const std::vector<unsigned char>& in, int windowBits, size_t limit,
                    std::vector<unsigned char>& out);

}  // namespace engine
