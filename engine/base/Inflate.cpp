/*
 * Unpacks a compressed buffer with zlib in 16 KB steps and gives up when the result would pass a
 * limit.
 */
#include "engine/base/Inflate.h"

#include <zlib.h>

namespace engine {

// `limit` counts everything in `out`, including bytes there before the call. On failure `out`
// keeps what was appended so far, so callers must go by the result. windowBits goes straight to
// zlib, where it selects the stream format.
bool inflateBounded(const std::vector<unsigned char>& in, int windowBits, size_t limit,
                    std::vector<unsigned char>& out) {
    z_stream stream{};
    if (inflateInit2(&stream, windowBits) != Z_OK) return false;
    stream.next_in = const_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    unsigned char chunk[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        const size_t produced = sizeof(chunk) - stream.avail_out;
        if (out.size() + produced > limit) {
            rc = Z_DATA_ERROR;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (rc == Z_OK && produced == 0 && stream.avail_in == 0) rc = Z_BUF_ERROR;  // truncated stream
    }
    inflateEnd(&stream);
    return rc == Z_STREAM_END;
}

}  // namespace engine
