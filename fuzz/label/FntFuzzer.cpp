// Bitmap-font descriptors (".fnt", text form) from outside: parsed, then every character and kerning
// lookup the label makes is tried on what was accepted.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "engine/label/BMFontConfiguration.h"

namespace {
void quiet(void*, const char*) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::BMFontConfiguration configuration;
    if (configuration.parse(text, "fuzz.fnt")) {
        for (char32_t c : {U' ', U'A', U'\x00e9', U'\x4e2d'}) {
            if (const engine::BMFontChar* found = configuration.findChar(c)) {
                const size_t pages = configuration.getPages().size();
                if (found->page < 0 || static_cast<size_t>(found->page) >= pages) __builtin_trap();
            }
            (void)configuration.kerning(U'A', c);
        }
    }
    return 0;
}
