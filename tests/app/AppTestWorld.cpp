/*
 * Builds the temporary asset folder that stands in for the game's files: it points the engine's
 * resource root there, writes loose files and scrambled script packs into it, and reads back log
 * lines and script globals.
 */
#include "tests/app/AppTestWorld.h"

#include "engine/files/FileUtils.h"
#include "engine/script/LuaEngine.h"
#include "src/script/LuaPackCipher.h"
#include "tests/support/FileBytes.h"

AppTestWorld::AppTestWorld() {
    m_root = m_folder.path() + "/";
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(m_root);
}

AppTestWorld::~AppTestWorld() = default;

void AppTestWorld::writeFile(const std::string& name, const std::string& text) const {
    test_support::writeFile(m_root + name, text);
}

void AppTestWorld::writeScriptPack(const std::map<std::string, std::string>& scripts) const {
    std::string index;
    std::string body;
    for (const auto& script : scripts) {
        std::string slice = script.second;
        LuaPackCipher::scramble(reinterpret_cast<unsigned char*>(&slice[0]), slice.size(), LuaPackCipher::kScriptKey);
        // Offsets count from the start of the body, so scripts of 10 and 4 bytes give index
        // entries ending in ",0,10" and ",10,4". The offset is taken before the slice is appended.
        index += script.first + "," + std::to_string(body.size()) + "," + std::to_string(slice.size()) + "\n";
        body += slice;
    }
    LuaPackCipher::scramble(reinterpret_cast<unsigned char*>(&index[0]), index.size(), LuaPackCipher::kIndexKey);
    writeFile("scriptPack.pri", index);
    writeFile("scriptPack.pack", body);
}

std::vector<std::string> AppTestWorld::logLinesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : logLines()) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

std::string AppTestWorld::scriptGlobal(const char* name) {
    lua_State* L = engine::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    lua_getglobal(L, name);
    const char* text = lua_isnil(L, -1) ? "" : lua_tostring(L, -1);
    // lua_tostring gives null for values such as tables, which become "". The text is copied
    // before the pop, because Lua may free it afterwards.
    std::string value = text ? text : "";
    lua_pop(L, 1);
    return value;
}
