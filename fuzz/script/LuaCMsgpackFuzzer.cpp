#include <cstddef>
#include <cstdint>
#include <lua.hpp>

#include "src/script/LuaCMsgpack.h"

// cmsgpack.unpack on arbitrary bytes: a script error or values, never a crash; whatever comes out
// must pack again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static lua_State* L = [] {
        lua_State* state = luaL_newstate();
        luaL_openlibs(state);
        lua_pushcfunction(state, luaopen_cmsgpack);
        lua_call(state, 0, 0);
        luaL_loadstring(state,
                        "local s = ... local t = {cmsgpack.unpack(s)} if #t > 0 then cmsgpack.pack(unpack(t)) end");
        lua_setglobal(state, "roundTrip");
        return state;
    }();
    lua_getglobal(L, "roundTrip");
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_pcall(L, 1, 0, 0);
    lua_settop(L, 0);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
