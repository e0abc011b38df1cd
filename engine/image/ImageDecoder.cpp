/*
 * Picks a decoder by signature, and passes each the same size bound and the name used in log
 * lines.
 */
#include "engine/image/ImageDecoder.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/image/JpegDecoder.h"
#include "engine/image/PngDecoder.h"
#include "engine/image/WdpCodec.h"

namespace engine {

bool ImageDecoder::decode(const unsigned char* bytes, size_t size, const std::string& name, Image& out) const {
    if (isPng(bytes, size)) return decodePng(bytes, size, maxBytes_, name, out);
    if (isJpeg(bytes, size)) return decodeJpeg(bytes, size, maxBytes_, name, out);
    if (isWdp(bytes, size)) {
        // The caller's bytes are const and unscrambling works in place, so it needs a copy; the
        // restored bytes then decode as an ordinary PNG.
        std::vector<unsigned char> restored(bytes, bytes + size);
        unscrambleWdp(restored.data(), restored.size());
        return decodePng(restored.data(), restored.size(), maxBytes_, name, out);
    }
    log("image: %s: not a picture (%zu bytes, no PNG, JPEG or wdp signature)", name.c_str(), size);
    return false;
}

}  // namespace engine
