#include "src/script/handlers/ScriptEventDispatch.h"

#include "engine/script/LuaEngine.h"

#include <lua.hpp>
#include <tolua++.h>

namespace ScriptEventDispatch {

namespace {

engine::LuaStack* stack()
{
    return engine::LuaEngine::getInstance()->getLuaStack();
}

// Calls the entry's handler with the numArgs values on top, keeping the entry alive meanwhile.
int call(CCScriptHandlerEntry* entry, int numArgs)
{
    entry->retain();
    const int result = stack()->executeHandler(entry->getHandler(), numArgs);
    entry->release();
    return result;
}

} // namespace

void PushLentObject(lua_State* L, void* object, const char* typeName)
{
    luaL_getmetatable(L, typeName);
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (registered)
        tolua_pushusertype(L, object, typeName);
    else
        lua_pushlightuserdata(L, object);
}

void DetachLentObject(lua_State* L, void* object)
{
    // tolua keeps one userdata per live pointer in "tolua_ubox"; empty it and drop it from the box,
    // so a later object at the same address gets a fresh userdata.
    luaL_getmetatable(L, "tolua_ubox");
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    if (lua_isuserdata(L, -1))
        *static_cast<void**>(lua_touserdata(L, -1)) = nullptr;
    lua_pop(L, 1);
    lua_pushlightuserdata(L, object);
    lua_pushnil(L);
    lua_rawset(L, -3);
    lua_pop(L, 1);
}

int executeNetMsg(CCNetMsgScriptHandlerEntry* entry, WorldPacket* packet, PacketPusher pusher)
{
    if (!entry || !packet)
        return 0;
    lua_State* L = stack()->getLuaState();
    pusher(L, packet);
    const int result = call(entry, 1);
    DetachLentObject(L, packet);
    return result;
}

int executeActorAnimEvent(CCAnimEventScriptHandlerEntry* entry, int id, const char* name)
{
    if (!entry)
        return 0;
    stack()->pushInt(id);
    stack()->pushString(name);
    return call(entry, 2);
}

int executeKeyEvent(CCKeyScriptHandlerEntry* entry, int key)
{
    if (!entry)
        return 0;
    stack()->pushInt(key);
    return call(entry, 1);
}

int executeGamePlatformEvent(CCGamePlatformEventScriptHandlerEntry* entry, int event, const std::vector<int32_t>& integers)
{
    if (!entry)
        return 0;
    lua_State* L = stack()->getLuaState();
    if (!lua_checkstack(L, static_cast<int>(integers.size()) + 2))
        return 0;
    stack()->pushInt(event);
    for (int32_t value : integers)
        stack()->pushInt(value);
    return call(entry, 1 + static_cast<int>(integers.size()));
}

} // namespace ScriptEventDispatch
