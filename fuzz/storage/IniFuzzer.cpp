// Parses the input as an INI file and reads its values with every typed read and number parser.
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/storage/FuzzTempFile.h"
#include "src/storage/files/CCFileSystem.h"
#include "src/storage/tables/CCIniFile.h"
#include "src/storage/tables/CCString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The number parsers on the raw text.
    std::string text(reinterpret_cast<const char*>(data), size);
    char* cursor = &text[0];
    // Stops at the first zero byte, so the number parsers may see less of the input than the file
    // written below holds.
    while (*cursor) {
        char* before = cursor;
        CC_StringGetFloat(&cursor, 1.0f);
        // Steps over a character that neither call consumed; without this the loop would stay on
        // it forever. A skipped comma already counts as progress.
        if (!CC_StringSkipSymbol(&cursor, ',') && cursor == before) ++cursor;
    }

    const std::string path = WriteFuzzInput("ini", data, size);
    if (path.empty()) return 0;
    CCIniFile* ini = CCf_OpenIniFile(path.c_str());
    // Three sections times four keys give 12 pairs, each read in seven ways, whether or not the
    // input defines them.
    for (const char* section : {"", "s", "Package"}) {
        for (const char* key : {"a", "b", "0", "Path"}) {
            char value[64];
            int ints[8];
            float floats[8];
            int x = 0, y = 0;
            float fx = 0, fy = 0;
            ini->GetString(section, key, "", value, sizeof(value));
            ini->GetInteger(section, key, 0, &x);
            ini->GetIntegers(section, key, -1, ints, 8);
            ini->GetFloats(section, key, -1.0f, floats, 8);
            ini->GetInteger2(section, key, &x, &y);
            ini->GetFloat2(section, key, &fx, &fy);
            ini->GetFloat(section, key, 0.0f, &fx);
        }
    }
    ini->WriteString("s", "added", "value");
    ini->Release();
    // The file goes only after the ini object is released, so the path stays valid for as long as
    // the object lives.
    std::remove(path.c_str());
    return 0;
}
