#pragma once

#include <cstddef>

// The scrambling of the script pack, shared by the loader and the pack tool. Byte i of a file (or
// of a script's slice in the body) is stored as text + (i mod 256) - K, so the reader recovers
// text = stored - (i mod 256) + K, all modulo 256. The two constants are build settings
// (BRAMBLE_LUAPACK_INDEX_KEY and BRAMBLE_LUAPACK_SCRIPT_KEY), since existing packs may have been
// made with other values.
class LuaPackCipher {
public:
    static constexpr unsigned char kIndexKey = BRAMBLE_LUAPACK_INDEX_KEY;    // "scriptPack.pri"
    static constexpr unsigned char kScriptKey = BRAMBLE_LUAPACK_SCRIPT_KEY;  // slices and ".escript" files

    static void unscramble(unsigned char* data, size_t size, unsigned char key);
    static void scramble(unsigned char* data, size_t size, unsigned char key);
};
