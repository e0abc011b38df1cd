/*
 * Carries native events into script functions. The execute functions push their arguments on the
 * main Lua stack and end up in call, which runs the entry's handler. Packets take a longer path:
 * executeNetMsg keeps a second reference to the pushed value and passes it to DetachScriptObject
 * after the handler returns.
 */
#include "src/script/handlers/ScriptEventDispatch.h"

#include <tolua++.h>

#include <lua.hpp>

#include "engine/script/LuaEngine.h"

namespace ScriptEventDispatch {

namespace {

engine::LuaStack* stack() {
    return engine::LuaEngine::getInstance()->getLuaStack();
}

// Calls the entry's handler with the numArgs values on top, keeping the entry alive meanwhile.
int call(CCScriptHandlerEntry* entry, int numArgs) {
    entry->retain();
    const int result = stack()->executeHandler(entry->getHandler(), numArgs);
    entry->release();
    return result;
}

}  // namespace

void PushLentObject(lua_State* L, void* object, const char* typeName) {
    luaL_getmetatable(L, typeName);
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (registered)
        tolua_pushusertype(L, object, typeName);
    else
        lua_pushlightuserdata(L, object);
}

void DetachScriptObject(lua_State* L, int index) {
    // Light userdata has a type of its own in Lua, so what PushLentObject pushes for an
    // unregistered type is left alone here; it has no box to clear.
    if (lua_type(L, index) != LUA_TUSERDATA) return;
    // Made absolute because the pushes below would shift what a negative index refers to: with 3
    // values on the stack, -1 becomes 3.
    index = index < 0 ? lua_gettop(L) + index + 1 : index;
    void** box = static_cast<void**>(lua_touserdata(L, index));
    void* object = *box;
    // A box that is already null, as after an earlier detach, ends here, so repeating the call
    // changes nothing.
    if (!object) return;
    *box = nullptr;
    // tolua keeps one userdata per live address in the class's "tolua_ubox" (or the registry's)
    // and the collectors of script-owned objects in the registry's "tolua_gc".
    if (lua_getmetatable(L, index)) {
        lua_pushstring(L, "tolua_ubox");
        lua_rawget(L, -2);
        if (!lua_istable(L, -1)) {
            lua_pop(L, 1);
            lua_pushstring(L, "tolua_ubox");
            lua_rawget(L, LUA_REGISTRYINDEX);
        }
        if (lua_istable(L, -1)) {
            lua_pushlightuserdata(L, object);
            lua_pushnil(L);
            lua_rawset(L, -3);
        }
        // Two values remain on either path: the metatable and the result of the last tolua_ubox
        // lookup.
        lua_pop(L, 2);
    }
    lua_pushstring(L, "tolua_gc");
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1)) {
        lua_pushlightuserdata(L, object);
        lua_pushnil(L);
        lua_rawset(L, -3);
    }
    lua_pop(L, 1);
}

int executeNetMsg(CCNetMsgScriptHandlerEntry* entry, WorldPacket* packet, PacketPusher pusher) {
    if (!entry || !packet) return 0;
    lua_State* L = stack()->getLuaState();
    pusher(L, packet);
    lua_pushvalue(L, -1);
    lua_insert(L, -2);  // a copy stays below the call, to detach afterwards
    const int result = call(entry, 1);
    DetachScriptObject(L, -1);
    lua_pop(L, 1);
    return result;
}

int executeActorAnimEvent(CCAnimEventScriptHandlerEntry* entry, int id, const char* name) {
    if (!entry) return 0;
    stack()->pushInt(id);
    stack()->pushString(name);
    return call(entry, 2);
}

int executeKeyEvent(CCKeyScriptHandlerEntry* entry, int key) {
    if (!entry) return 0;
    stack()->pushInt(key);
    return call(entry, 1);
}

int executeGamePlatformEvent(CCGamePlatformEventScriptHandlerEntry* entry, int event,
                             const std::vector<int32_t>& integers) {
    if (!entry) return 0;
    lua_State* L = stack()->getLuaState();
    // Lua does not grow its stack on a push, so room is reserved first: 3 integers ask for 5
    // slots, which leaves one for the event and one to spare.
    if (!lua_checkstack(L, static_cast<int>(integers.size()) + 2)) return 0;
    stack()->pushInt(event);
    for (int32_t value : integers) stack()->pushInt(value);
    return call(entry, 1 + static_cast<int>(integers.size()));
}

}  // namespace ScriptEventDispatch
