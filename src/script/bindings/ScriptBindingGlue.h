#pragma once

// What the generated binding modules call besides the tolua runtime: handler parameters, the
// number rules, deleting script-owned objects, and the methods the generator cannot express.

#include <tolua++.h>

#include <cstdint>
#include <lua.hpp>

#include "src/script/handlers/ScriptEventDispatch.h"

class ClientMgr;

// A parameter that takes a script function; the native side gets its handler id.
typedef int LUA_FUNCTION;

int bramble_tolua_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err);
// Registers the function at lo with the script host and returns its handler id.
int bramble_tolua_ref_function(lua_State* L, int lo, int def);

// Numbers from scripts for integer parameters: cut toward zero and held in the type's range (so
// negative numbers give 0 for unsigned ones); not-a-number gives 0.
int bramble_tolua_toint(lua_State* L, int lo, lua_Number def);
unsigned int bramble_tolua_touint(lua_State* L, int lo, lua_Number def);
unsigned short bramble_tolua_touint16(lua_State* L, int lo, lua_Number def);
// The object an argument names, for parameters taken by reference: one the script has deleted (or
// only borrowed, past its handler) raises a script error instead of reaching the method as null.
void* bramble_tolua_toobject(lua_State* L, int lo);

// The script type name of each class the scripts can own.
template <typename T>
const char* bramble_script_type();
class WorldPacket;
struct LuaString;
template <>
inline const char* bramble_script_type<WorldPacket>() {
    return "WorldPacket";
}
template <>
inline const char* bramble_script_type<LuaString>() {
    return "LuaString";
}

// Deleting an object from a script (delete, or the collector of new_local) detaches its userdata
// first, so a later use of the same script value raises the invalid-self error. The object must be
// the one the first argument holds, as that argument's type: tolua's collector is reachable from
// scripts as Class[".collector"] and checks nothing itself.
template <typename T>
void bramble_tolua_delete(lua_State* L, T* object) {
    tolua_Error error;
    if (!object || lua_type(L, 1) != LUA_TUSERDATA ||
        *static_cast<void**>(lua_touserdata(L, 1)) != static_cast<void*>(object) ||
        !tolua_isusertype(L, 1, bramble_script_type<T>(), 0, &error))
        return;
    ScriptEventDispatch::DetachScriptObject(L, 1);
    delete object;
}
#undef Mtolua_delete
#define Mtolua_delete(EXP) bramble_tolua_delete(tolua_S, EXP)

// ClientMgr:SendPacketForLua(id, bytes): the whole string, zero bytes included, taken from the
// state since the generator passes strings as zero-terminated texts.
void ClientMgr_SendPacketForLua(ClientMgr* self, double messageId, const char* data, lua_State* L);
