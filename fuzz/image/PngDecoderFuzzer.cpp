// Decodes arbitrary bytes as a PNG picture.
#include <cstddef>
#include <cstdint>

#include "engine/image/PngDecoder.h"
#include "fuzz/image/FuzzDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_image::quiet();
    engine::Image image;
    // The image is made anew for each input, and touch sees it only when decodePng reports
    // success.
    if (engine::decodePng(data, size, fuzz_image::kMaxBytes, "fuzz", image)) fuzz_image::touch(image);
    return 0;
}
