// Decodes arbitrary bytes as a JPEG picture.
#include <cstddef>
#include <cstdint>

#include "engine/image/JpegDecoder.h"
#include "fuzz/image/FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_image::quiet();
    engine::Image image;
    // A failed decode is a normal outcome: touch gets the image only after success, and either way
    // 0 is returned.
    if (engine::decodeJpeg(data, size, fuzz_image::kMaxBytes, "fuzz", image)) fuzz_image::touch(image);
    return 0;
}
