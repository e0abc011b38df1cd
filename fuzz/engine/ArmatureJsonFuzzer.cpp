// Reads arbitrary bytes as an armature JSON export; what is accepted is written back, read again and
// played.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/ArmatureJsonWriter.h"
#include "engine/base/Log.h"
#include "fuzz/engine/ArmatureFuzzPlayback.h"

namespace {

void quiet(void*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    engine::ArmatureFileContents contents;
    std::string reason;
    const engine::ArmatureReadOptions options{1.0f, "fuzz/"};
    if (!engine::ArmatureJsonReader::read(reinterpret_cast<const char*>(data), size, options, contents, reason))
        return 0;
    const std::string written = engine::ArmatureJsonWriter::write(contents);
    engine::ArmatureFileContents again;
    if (!engine::ArmatureJsonReader::read(written.data(), written.size(), engine::ArmatureReadOptions(), again, reason))
        __builtin_trap();  // what the writer writes must read back
    fuzz_support::playArmatures(contents);
    return 0;
}
