#pragma once

#include <lua.hpp>
#include <string>
#include <vector>

#include "src/script/LuaPackIndex.h"

namespace engine {
class LuaStack;
}

// Runs the script called name (without extension): a loose "name.escript" when there is one, else
// "name.lua" from the script pack. Returns 0 when it loaded and ran without error, 1 otherwise; the
// error message of a failed load or run is left on top of the stack, the results of a run too.
int luaL_dofile_LuaPack(lua_State* L, const char* name);

// The module loader for `require` over the same sources: returns the loaded, not yet run chunk of
// module + ".escript" or module + ".lua" (the name used as given), or the module name when absent.
int loader_LuaPack(lua_State* L);

// The script pack of the runtime: "scriptPack.pri" and "scriptPack.pack" found through the engine's
// file utilities, the index parsed on first use (and again while it is still empty), the body read
// once and kept. Only the main thread runs scripts, so neither is locked.
class LuaPack {
public:
    // The live runtime's script pack; null, with a log line, when no runtime is running (scripts
    // then find nothing in a pack).
    static LuaPack* shared();

    LuaPack() = default;
    LuaPack(const LuaPack&) = delete;
    LuaPack& operator=(const LuaPack&) = delete;

    // At launch: when g_bIsUseLuaPack is set, script files run through luaL_dofile_LuaPack and
    // loader_LuaPack takes the module loader slot of stack. True when it was installed.
    static bool installInto(engine::LuaStack* stack);

    // Loads the index unless it holds entries already; false (with a log line when the file could
    // not be read) when it is still empty.
    bool loadIndex();
    const PackIndexInfo* find(const std::string& scriptName) const { return m_index.find(scriptName); }
    // Copies the unscrambled text of a packed script, reading the body on first use. False with a
    // log line when the body cannot be read or the slice does not lie inside it.
    bool readScript(const std::string& scriptName, const PackIndexInfo& info, std::vector<unsigned char>& text);

    // The index key for a script path: the longest tail of stem, cut at a "/", whose ".lua" name
    // is in the index; stem itself when none is. Lets a full path from the search paths name the
    // relative script it stands for.
    std::string scriptNameFor(const std::string& stem) const;

    // Forgets index and body, so the next use reads the files again.
    void purge();

private:
    LuaPackIndex m_index;
    std::vector<unsigned char> m_body;  // the body file with a zero byte appended; empty until read
};
