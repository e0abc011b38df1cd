#pragma once

#include <cstddef>
#include <string>

#include "engine/image/Image.h"

namespace engine {

// Turns picture files held in memory into straight-alpha RGBA images. The kind is told by the content:
// PNG, JPEG, or the ".wdp" form (a PNG with a scrambled head, see WdpCodec.h), whatever the file's name.
// Pictures whose RGBA size would exceed the bound are refused before anything is allocated for them.
// A small value: copy it to a loader thread along with its settings.
class ImageDecoder {
public:
    static constexpr size_t kDefaultMaxBytes = 64u << 20;

    void setMaxBytes(size_t maxBytes) { maxBytes_ = maxBytes; }
    size_t getMaxBytes() const { return maxBytes_; }

    // False, with a log line naming `name` and the reason, when the bytes are no picture of a known kind,
    // are damaged or truncated, or are over the bound; `out` is only changed on success.
    bool decode(const unsigned char* bytes, size_t size, const std::string& name, Image& out) const;

private:
    size_t maxBytes_ = kDefaultMaxBytes;
};

}  // namespace engine
