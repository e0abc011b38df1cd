#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/script/LuaStack.h"
#include "src/common/GlobalFlags.h"
#include "src/script/LuaPack.h"
#include "src/script/LuaPackCipher.h"
#include "tests/support/FileBytes.h"
#include "tests/support/RuntimeFixture.h"
#include "tests/support/TempFolder.h"

// A fresh runtime (so a fresh script pack), a folder that is the only search path and a script host
// with the pack loader installed; helpers write packs, raw indexes and loose files into the folder.
class LuaPackFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        dir = folder.path();
        std::filesystem::create_directories(dir / "root");
        engine::FileUtils::getInstance()->setSearchPaths({root()});
        g_bIsUseLuaPack = true;
        ASSERT_TRUE(LuaPack::installInto(&stack));
    }

    std::string root() const { return (dir / "root").string() + "/"; }

    static std::vector<unsigned char> scrambled(const std::string& text, unsigned char key) {
        std::vector<unsigned char> bytes(text.begin(), text.end());
        LuaPackCipher::scramble(bytes.data(), bytes.size(), key);
        return bytes;
    }

    void writeBytes(const std::filesystem::path& path, const std::vector<unsigned char>& bytes) {
        test_support::writeFile(path.string(), bytes);
    }

    // An index of the given text and a body of the given slices, each scrambled from its own start.
    void writeRawPack(const std::string& indexText, const std::vector<std::string>& slices) {
        writeBytes(dir / "root" / "scriptPack.pri", scrambled(indexText, LuaPackCipher::kIndexKey));
        std::vector<unsigned char> body;
        for (const std::string& slice : slices) {
            const std::vector<unsigned char> bytes = scrambled(slice, LuaPackCipher::kScriptKey);
            body.insert(body.end(), bytes.begin(), bytes.end());
        }
        writeBytes(dir / "root" / "scriptPack.pack", body);
    }

    // A pack of the given (name, text) scripts, laid out one after the other.
    void writePack(const std::vector<std::pair<std::string, std::string>>& scripts) {
        std::string index;
        std::vector<unsigned char> body;
        for (const auto& [name, text] : scripts) {
            index += name + "," + std::to_string(body.size()) + "," + std::to_string(text.size()) + "\n";
            const std::vector<unsigned char> slice = scrambled(text, LuaPackCipher::kScriptKey);
            body.insert(body.end(), slice.begin(), slice.end());
        }
        writeBytes(dir / "root" / "scriptPack.pri", scrambled(index, LuaPackCipher::kIndexKey));
        writeBytes(dir / "root" / "scriptPack.pack", body);
    }

    void writeEscript(const std::filesystem::path& path, const std::string& text) {
        writeBytes(path, scrambled(text, LuaPackCipher::kScriptKey));
    }

    // The value of a global as text: strings and numbers as they stand, "true", "false" or "nil".
    std::string global(const char* name) {
        lua_getglobal(L, name);
        const char* text = lua_tostring(L, -1);
        const std::string value = text != nullptr        ? text
                                  : lua_isboolean(L, -1) ? (lua_toboolean(L, -1) ? "true" : "false")
                                                         : "nil";
        lua_pop(L, 1);
        return value;
    }

    test_support::TempFolder folder{"luapack"};
    std::filesystem::path dir;  // folder's path
    engine::LogRecorder log;
    engine::LuaStack stack;
    lua_State* L = stack.getLuaState();
};
