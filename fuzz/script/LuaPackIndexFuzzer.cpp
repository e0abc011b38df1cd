// The script index parser and the slice lookup on arbitrary bytes. The first two bytes give the
// length of the index text (little endian); the rest after it is the body.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "src/script/LuaPackIndex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t indexSize = static_cast<size_t>(data[0]) | static_cast<size_t>(data[1]) << 8;
    if (indexSize > size - 2) indexSize = size - 2;
    const std::vector<unsigned char> indexText(data + 2, data + 2 + indexSize);
    const std::vector<unsigned char> body(data + 2 + indexSize, data + size);

    LuaPackIndex index;
    index.parse(indexText.data(), indexText.size());
    std::vector<unsigned char> text;
    for (const auto& entry : index.entries()) {
        if (index.find(entry.first) != &entry.second) __builtin_trap();
        if (LuaPackIndex::readScript(body.data(), body.size(), entry.second, text) &&
            (text.size() != static_cast<size_t>(entry.second.length) + 1 || text.back() != 0))
            __builtin_trap();
    }
    return 0;
}
