#pragma once

#include <lua.hpp>
#include <string>

namespace engine {

class Ref;

// Runs one script file given by its path; returns 0 on success and non-zero on failure, with any
// error message it leaves above the stack top it was entered with.
using ScriptFileRunner = int (*)(lua_State* L, const char* path);

// One Lua 5.1 state with the standard libraries open, and the operations the engine and the
// library use on it. Every failure is logged through engine::log with Lua's message; nothing throws.
class LuaStack {
public:
    LuaStack();
    ~LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;

    lua_State* getLuaState() const { return state_; }

    // Runs a chunk of source; returns its first result as an integer (see executeFunction).
    int executeString(const char* code);
    // Runs a script file: through the installed runner when there is one, else as `require(path)`
    // with the plain file loader. Returns 0 on success, 1 on failure; the stack is left as found.
    int executeScriptFile(const char* path);

    void pushInt(int value);
    void pushString(const char* value);
    void pushNil();
    void pushBoolean(bool value);
    // Pushes an engine object as a userdata holding the pointer, with the metatable registered
    // under typeName (created on first use). The object is retained until Lua collects the userdata.
    void pushObject(Ref* object, const char* typeName);

    // Calls the function lying below the numArgs values on top of the stack and pops them all.
    // Returns the first result as an integer (a number truncated, a boolean as 1 or 0, else 0);
    // an error is logged and gives 0.
    int executeFunction(int numArgs);

    // Keeps a reference to the function at stackIndex; returns its id (1 or more), 0 if not a function.
    int registerHandler(int stackIndex);
    void removeHandler(int id);
    // Calls handler id with the numArgs values pushed before and pops them; returns as executeFunction.
    int executeHandler(int id, int numArgs);

    // Inserts a loader into package.loaders right after the preload loader, so `require` tries it
    // before every loader already there.
    void addLuaLoader(lua_CFunction loader);

    // Routes script files through runner and puts moduleLoader in the module loader slot, in place
    // of the plain file loader. Used by the library to run its scripts from its own storage.
    void setScriptFileRunner(ScriptFileRunner runner, lua_CFunction moduleLoader);

private:
    lua_State* state_;
    ScriptFileRunner fileRunner_ = nullptr;
    int nextHandlerId_ = 1;
};

}  // namespace engine
