// Reads arbitrary bytes as a binary sprite file and as a text sprite file; every reference the
// readers resolve must point at a record they kept, or be null when that table is empty.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/engine_ext/TesseraeSpriteManager.h"
#include "tests/support/FileBytes.h"

namespace {

void quiet(void*, const char*) {}

void CheckReferences(const TesselSpriteInfo& info) {
    for (const auto& frame : info.frames)
        for (const auto& part : frame.second->parts) {
            bool found = part.module == nullptr && info.modules.empty();
            for (const auto& module : info.modules) found = found || module.second.get() == part.module;
            if (!found) abort();
        }
    for (const auto& anim : info.animations)
        for (const auto& step : anim->steps) {
            bool found = step.frame == nullptr && info.frames.empty();
            for (const auto& frame : info.frames) found = found || frame.second.get() == step.frame;
            if (!found) abort();
        }
    if (info.batchLayer < 0 || info.batchLayer >= TesselSpriteInfo::kBatchLayers) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    TesselSpriteInfo binary;
    binary.LoadFromBFile(reinterpret_cast<const char*>(data), size);
    CheckReferences(binary);

    static const std::string root = "/tmp/tessel-fuzz-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(root + "animations/t");
    test_support::writeFile(root + "animations/t/t.sprite", data, size);
    engine::FileUtils::getInstance()->setSearchPaths({root});
    TesseraeSpriteManager manager;
    const TesselSpriteInfo* text = manager.GetSpriteInfo("t", 0, false);
    if (text == nullptr) abort();
    CheckReferences(*text);
    return 0;
}
