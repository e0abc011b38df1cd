// Font files from outside, through FreeType: a face is made at a small size and a set of glyphs is
// rendered plain and outlined and packed into the glyph atlas, as a label would.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontFace.h"
#include "engine/label/FreeTypeLibrary.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static const auto library = std::make_shared<engine::FreeTypeLibrary>();
    auto bytes = std::make_shared<const std::vector<unsigned char>>(data, data + size);
    for (int outline : {0, 2}) {
        std::string error;
        std::unique_ptr<engine::FontFace> face = engine::FontFace::create(library, bytes, 16, error);
        if (!face) return 0;
        engine::FontAtlas* atlas = new engine::FontAtlas(std::move(face), "fuzz.ttf", outline);
        const engine::AtlasGlyph* previous = nullptr;
        for (char32_t c : {U'A', U'V', U'W', U'a', U'e', U'\x00e9', U'.', U'?', U'\x4e2d', U' '}) {
            const engine::AtlasGlyph& glyph = atlas->glyph(c);
            if (previous) (void)atlas->kerning(*previous, glyph);
            previous = &glyph;
        }
        atlas->release();
    }
    return 0;
}
