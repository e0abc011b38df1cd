#include "engine/script/LuaStack.h"

#include <cstring>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"

namespace engine {

namespace {

// Registry fields owned by the host.
const char* const kHandlerTable = "engine.handlers";
// Set in every object metatable whose __gc releases the engine object.
const char* const kReleaseMark = "__engine_release";

void logError(lua_State* L, const char* what) {
    const char* message = lua_tostring(L, -1);
    log("[LUA ERROR] %s: %s", what, message ? message : "(error object is not a string)");
}

// The plain file loader: "a/b.lua" names a file as it stands, "a.b" the file "a/b.lua". Lua errors
// unwind without running destructors, so the names live on the Lua stack, not in C++ strings.
int loadPlainFile(lua_State* L) {
    const char* name = luaL_checkstring(L, 1);
    const size_t length = std::strlen(name);
    if (length >= 4 && std::strcmp(name + length - 4, ".lua") == 0) {
        lua_pushvalue(L, 1);
    } else {
        luaL_gsub(L, name, ".", "/");
        lua_pushliteral(L, ".lua");
        lua_concat(L, 2);
    }
    const char* file = lua_tostring(L, -1);
    const int status = luaL_loadfile(L, file);
    if (status == 0) return 1;
    if (status == LUA_ERRFILE) {
        lua_pushfstring(L, "\n\tno file '%s'", file);
        return 1;
    }
    return luaL_error(L, "error loading module %s from file %s:\n\t%s", name, file, lua_tostring(L, -1));
}

// The scripts' print: its arguments through tostring, separated by tabs, as one line of the
// engine's log, so what the scripts print joins every other line in the one sink.
int printToLog(lua_State* L) {
    const int count = lua_gettop(L);
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    for (int i = 1; i <= count; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1) luaL_addchar(&line, '\t');
        luaL_addvalue(&line);
    }
    luaL_pushresult(&line);
    log("%s", lua_tostring(L, -1));
    return 0;
}

// __gc of object userdata: runs the metatable's earlier __gc (upvalue 1, if any), then releases.
int releaseObject(lua_State* L) {
    Ref** box = static_cast<Ref**>(lua_touserdata(L, 1));
    if (lua_isfunction(L, lua_upvalueindex(1))) {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    }
    if (box != nullptr && *box != nullptr) {
        (*box)->release();
        *box = nullptr;
    }
    return 0;
}

// Leaves the metatable registered under typeName on the stack, making sure its __gc releases.
void pushObjectMetatable(lua_State* L, const char* typeName) {
    luaL_newmetatable(L, typeName);
    lua_getfield(L, -1, kReleaseMark);
    const bool marked = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    if (marked) return;
    lua_getfield(L, -1, "__gc");
    lua_pushcclosure(L, releaseObject, 1);
    lua_setfield(L, -2, "__gc");
    lua_pushboolean(L, 1);
    lua_setfield(L, -2, kReleaseMark);
}

// Pushes package.loaders.
void pushLoaders(lua_State* L) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_remove(L, -2);
}

}  // namespace

LuaStack::LuaStack() : state_(luaL_newstate()) {
    luaL_openlibs(state_);
    lua_register(state_, "print", printToLog);
    lua_newtable(state_);
    lua_setfield(state_, LUA_REGISTRYINDEX, kHandlerTable);
    addLuaLoader(loadPlainFile);
}

LuaStack::~LuaStack() {
    lua_close(state_);
}

int LuaStack::executeString(const char* code) {
    if (luaL_loadbuffer(state_, code, std::strlen(code), "[string]") != 0) {
        logError(state_, "executeString");
        lua_pop(state_, 1);
        return 0;
    }
    return executeFunction(0);
}

int LuaStack::executeScriptFile(const char* path) {
    const int top = lua_gettop(state_);
    int result = 0;
    if (fileRunner_ != nullptr) {
        result = fileRunner_(state_, path) != 0 ? 1 : 0;
        if (result != 0 && lua_gettop(state_) > top) logError(state_, path);
    } else {
        // require is called directly, so no path can change the code that runs.
        lua_getglobal(state_, "require");
        lua_pushstring(state_, path);
        if (lua_pcall(state_, 1, 0, 0) != 0) {
            logError(state_, path);
            result = 1;
        }
    }
    lua_settop(state_, top);
    return result;
}

void LuaStack::pushInt(int value) {
    lua_pushinteger(state_, value);
}

void LuaStack::pushString(const char* value) {
    lua_pushstring(state_, value);
}

void LuaStack::pushNil() {
    lua_pushnil(state_);
}

void LuaStack::pushBoolean(bool value) {
    lua_pushboolean(state_, value ? 1 : 0);
}

void LuaStack::pushObject(Ref* object, const char* typeName) {
    if (object == nullptr) {
        lua_pushnil(state_);
        return;
    }
    Ref** box = static_cast<Ref**>(lua_newuserdata(state_, sizeof(Ref*)));
    *box = object;
    object->retain();
    pushObjectMetatable(state_, typeName);
    lua_setmetatable(state_, -2);
}

int LuaStack::executeFunction(int numArgs) {
    const int functionIndex = lua_gettop(state_) - numArgs;
    if (functionIndex < 1 || !lua_isfunction(state_, functionIndex)) {
        log("[LUA ERROR] executeFunction: no function below %d arguments", numArgs);
        lua_settop(state_, functionIndex > 1 ? functionIndex - 1 : 0);
        return 0;
    }
    if (lua_pcall(state_, numArgs, 1, 0) != 0) {
        logError(state_, "executeFunction");
        lua_pop(state_, 1);
        return 0;
    }
    int result = 0;
    if (lua_isnumber(state_, -1))
        result = static_cast<int>(lua_tointeger(state_, -1));
    else if (lua_isboolean(state_, -1))
        result = lua_toboolean(state_, -1);
    lua_pop(state_, 1);
    return result;
}

int LuaStack::registerHandler(int stackIndex) {
    if (!lua_isfunction(state_, stackIndex)) {
        log("[LUA ERROR] registerHandler: the value at %d is not a function", stackIndex);
        return 0;
    }
    lua_pushvalue(state_, stackIndex);
    const int id = nextHandlerId_++;
    lua_getfield(state_, LUA_REGISTRYINDEX, kHandlerTable);
    lua_insert(state_, -2);
    lua_rawseti(state_, -2, id);
    lua_pop(state_, 1);
    return id;
}

void LuaStack::removeHandler(int id) {
    lua_getfield(state_, LUA_REGISTRYINDEX, kHandlerTable);
    lua_pushnil(state_);
    lua_rawseti(state_, -2, id);
    lua_pop(state_, 1);
}

int LuaStack::executeHandler(int id, int numArgs) {
    lua_getfield(state_, LUA_REGISTRYINDEX, kHandlerTable);
    lua_rawgeti(state_, -1, id);
    lua_remove(state_, -2);
    if (!lua_isfunction(state_, -1)) {
        log("[LUA ERROR] executeHandler: no handler with id %d", id);
        lua_pop(state_, numArgs + 1);
        return 0;
    }
    lua_insert(state_, -(numArgs + 1));
    return executeFunction(numArgs);
}

void LuaStack::addLuaLoader(lua_CFunction loader) {
    pushLoaders(state_);
    // Shift every loader from the second on up by one, then put the new one second.
    for (int i = static_cast<int>(lua_objlen(state_, -1)); i >= 2; --i) {
        lua_rawgeti(state_, -1, i);
        lua_rawseti(state_, -2, i + 1);
    }
    lua_pushcfunction(state_, loader);
    lua_rawseti(state_, -2, 2);
    lua_pop(state_, 1);
}

void LuaStack::setScriptFileRunner(ScriptFileRunner runner, lua_CFunction moduleLoader) {
    fileRunner_ = runner;
    pushLoaders(state_);
    const int count = static_cast<int>(lua_objlen(state_, -1));
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(state_, -1, i);
        const bool plain = lua_tocfunction(state_, -1) == loadPlainFile;
        lua_pop(state_, 1);
        if (plain) {
            lua_pushcfunction(state_, moduleLoader);
            lua_rawseti(state_, -2, i);
            break;
        }
    }
    lua_pop(state_, 1);
}

}  // namespace engine
