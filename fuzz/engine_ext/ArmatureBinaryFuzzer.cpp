// Reads arbitrary bytes as a binary armature file; what is accepted is written back, read again and
// played.
#include <cstddef>
#include <cstdint>

#include "engine/base/Log.h"
#include "fuzz/engine/ArmatureFuzzPlayback.h"
#include "src/engine_ext/BinaryArmatureReader.h"
#include "src/engine_ext/BinaryArmatureWriter.h"

namespace {

void quiet(void*, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    BinaryArmatureReader::Options options;
    options.read.fileFolder = "fuzz/";
    engine::ArmatureFileContents contents;
    if (!BinaryArmatureReader::Read(data, size, options, contents)) return 0;
    const std::vector<unsigned char> written = BinaryArmatureWriter::Write(contents);
    engine::ArmatureFileContents again;
    if (!BinaryArmatureReader::Read(written.data(), written.size(), BinaryArmatureReader::Options(), again))
        __builtin_trap();  // what the writer writes must read back
    fuzz_support::playArmatures(contents);
    return 0;
}
