// Decodes arbitrary text as Base64: the characters taken are all of the alphabet, the bytes are as
// many as they encode, and encoding the bytes of whole groups gives those characters back.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const char* text = reinterpret_cast<const char*>(data);
    std::vector<unsigned char> out;
    const size_t taken = engine::base64Decode(text, size, out);
    if (taken > size) abort();
    for (size_t i = 0; i < taken; ++i)
        if (data[i] == 0 || !std::strchr(kAlphabet, data[i])) abort();
    if (taken < size && data[taken] != 0 && std::strchr(kAlphabet, data[taken])) abort();
    const size_t groups = taken / 4, rest = taken % 4;
    if (out.size() != groups * 3 + (rest >= 2 ? rest - 1 : 0)) abort();
    const std::string again = engine::base64Encode(out.data(), groups * 3);
    if (again.compare(0, groups * 4, text, groups * 4) != 0) abort();
    return 0;
}
