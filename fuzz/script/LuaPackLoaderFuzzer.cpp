// The script pack loader on arbitrary packs: the input's index text and body are scrambled as the
// pack builder scrambles them and put where the loader finds "scriptPack.pri" and "scriptPack.pack";
// then every indexed script, and a few names that are not, are looked up by the module loader (which
// loads a chunk without running it) and by the index key a full path stands for.
// Input: the index text, a zero byte, then the body.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/script/LuaStack.h"
#include "src/app/Runtime.h"
#include "src/common/GlobalFlags.h"
#include "src/script/LuaPack.h"
#include "src/script/LuaPackCipher.h"
#include "tests/support/FileBytes.h"

namespace {

void quiet(void*, const char*) {}

void writeScrambled(const std::string& path, const uint8_t* bytes, size_t size, unsigned char key) {
    std::vector<unsigned char> scrambled(bytes, bytes + size);
    LuaPackCipher::scramble(scrambled.data(), scrambled.size(), key);
    test_support::writeFile(path, scrambled);
}

// Calls the module loader on name in protected mode and leaves the stack as it was.
void load(lua_State* L, const std::string& name) {
    const int top = lua_gettop(L);
    lua_pushcfunction(L, loader_LuaPack);
    lua_pushlstring(L, name.data(), name.size());
    lua_pcall(L, 1, 1, 0);
    lua_settop(L, top);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::setLogSink(quiet, nullptr);
    static Runtime runtime;  // the script pack's and the file utilities' home, for the whole run
    static const std::string folder = "/tmp/fuzz-luapack-" + std::to_string(getpid()) + "/";
    static engine::LuaStack stack;
    g_bIsUseLuaPack = true;
    engine::FileUtils::getInstance()->setSearchPaths({folder});

    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t indexSize = split ? static_cast<size_t>(split - data) : size;
    const uint8_t* body = split ? split + 1 : data + size;
    writeScrambled(folder + "scriptPack.pri", data, indexSize, LuaPackCipher::kIndexKey);
    writeScrambled(folder + "scriptPack.pack", body, static_cast<size_t>(data + size - body),
                   LuaPackCipher::kScriptKey);
    engine::FileUtils::getInstance()->purgeCachedEntries();

    LuaPack* pack = LuaPack::shared();
    pack->purge();
    lua_State* L = stack.getLuaState();
    if (pack->loadIndex()) {
        std::vector<std::string> names;
        LuaPackIndex index;
        index.parse(data, indexSize);
        for (const auto& entry : index.entries()) names.push_back(entry.first);
        for (const std::string& name : names) {
            const std::string module = name.size() > 4 ? name.substr(0, name.size() - 4) : name;
            load(L, module);
            pack->scriptNameFor("/some/root/" + module);
        }
    }
    for (const char* name : {"missing", "../up", "/abs", "a.b", ""}) load(L, name);
    pack->purge();
    return 0;
}
