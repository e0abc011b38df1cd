// Opens the input as a pack archive with the run-time reader and with the builder, then looks up
// and reads every element both ways.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/storage/FuzzTempFile.h"
#include "src/storage/pack/XPackFile.h"
#include "src/storage/packbuild/CCPackFileManager.h"

namespace {

// The element count comes from the input, so both readers stop here to keep a run short.
constexpr unsigned int kMaxElems = 2048;

void ReadWithReader(const std::string& path, const uint8_t* data, size_t size) {
    XPackFile::Initialize();
    XPackFile pack;
    if (pack.Open(path.c_str(), 0)) {
        const uint32_t indexOffset = size >= 32 ? XPackFormat::ReadLE32(data + 8) : 0;
        const unsigned int count = pack.GetElemCount() < kMaxElems ? pack.GetElemCount() : kMaxElems;
        for (unsigned int i = 0; i < count; ++i) {
            std::free(pack.ReadElemFile(static_cast<int>(i)));
            // Index entries are 16 bytes apart and start with the id: entry 3 has its id at
            // indexOffset + 48.
            const uint32_t id = XPackFormat::ReadLE32(data + indexOffset + i * 16);
            XPackFile::XPackElemFileRef ref;
            if (!pack.FindElemFile(id, ref)) continue;
            unsigned char chunk[512];
            // A short read ends the loop: 1200 bytes arrive as 512, 512 and 176, while exactly
            // 1024 need a third read that returns 0.
            while (pack.ElemFileRead(ref, chunk, sizeof(chunk)) == sizeof(chunk)) {}
            std::free(pack.GetElemFileBuffer(ref));
        }
        pack.Close();
    }
    // Pairs with Initialize above, and so runs even when Open refused the file.
    XPackFile::Terminate();
}

void ReadWithBuilder(const std::string& path) {
    CCPackFileManager manager;
    const int slot = manager.CreatePack(path.c_str(), 1, 0);
    if (slot < 0) return;
    const int count = manager.GetElemCountInPak(slot);
    for (int i = 0; i < count && i < static_cast<int>(kMaxElems); ++i) {
        unsigned int size = 0;
        // The buffer belongs to the caller; free accepts null, so a failed read needs no check.
        std::free(manager.AllocBufferAndReadElemFile(slot, static_cast<unsigned int>(i), size));
    }
    int scanned = 0;
    manager.ScanAllPack(nullptr, nullptr, scanned, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = WriteFuzzInput("pack", data, size);
    if (path.empty()) return 0;
    // The two readers run one after the other on the same file, the first closing it before the
    // second opens it.
    ReadWithReader(path, data, size);
    ReadWithBuilder(path);
    std::remove(path.c_str());
    return 0;
}
