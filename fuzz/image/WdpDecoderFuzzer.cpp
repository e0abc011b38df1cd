// Decodes arbitrary bytes the way textures are read: the kind told by content, ".wdp" heads restored.
#include <cstddef>
#include <cstdint>

#include "engine/image/ImageDecoder.h"
#include "fuzz/image/FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_image::quiet();
    engine::ImageDecoder decoder;
    decoder.setMaxBytes(fuzz_image::kMaxBytes);
    engine::Image image;
    if (decoder.decode(data, size, "fuzz.wdp", image)) fuzz_image::touch(image);
    return 0;
}
