/*
 * Checks and converts script arguments for the generated bindings. A function parameter is tested
 * by bramble_tolua_isfunction and becomes a handler id in bramble_tolua_ref_function. Integer
 * parameters share cutToRange, which differs only in its target type.
 */
#include "src/script/bindings/ScriptBindingGlue.h"

#include <cmath>
#include <limits>

#include "engine/script/LuaEngine.h"
#include "src/net/ClientMgr.h"

int bramble_tolua_isfunction(lua_State* L, int lo, const char* type, int def, tolua_Error* err) {
    // With def set, a missing argument passes; an explicit nil still fails, as it occupies its
    // stack slot.
    if (def && lua_gettop(L) < std::abs(lo)) return 1;
    if (lua_isfunction(L, lo)) return 1;
    err->index = lo;
    err->array = 0;
    err->type = type;
    return 0;
}

int bramble_tolua_ref_function(lua_State* L, int lo, int /*def*/) {
    // A negative index counts from the top: with 4 values on the stack, -1 becomes 4.
    const int index = lo < 0 ? lua_gettop(L) + lo + 1 : lo;
    // The handler registry belongs to the engine's script host, whose state this is.
    (void)L;
    return engine::LuaEngine::getInstance()->getLuaStack()->registerHandler(index);
}

namespace {

template <typename T>
T cutToRange(lua_Number value) {
    if (std::isnan(value)) return 0;
    const lua_Number cut = std::trunc(value);
    // The bounds are tested before the cast because converting an out-of-range floating value is
    // undefined in C++; for unsigned short, 70000.9 is cut to 70000 and gives 65535.
    if (cut <= static_cast<lua_Number>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
    if (cut >= static_cast<lua_Number>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
    return static_cast<T>(cut);
}

}  // namespace

int bramble_tolua_toint(lua_State* L, int lo, lua_Number def) {
    return cutToRange<int>(tolua_tonumber(L, lo, def));
}

void* bramble_tolua_toobject(lua_State* L, int lo) {
    void* object = tolua_tousertype(L, lo, 0);
    if (object == nullptr) luaL_error(L, "invalid object in argument #%d", lo);
    return object;
}

unsigned int bramble_tolua_touint(lua_State* L, int lo, lua_Number def) {
    return cutToRange<unsigned int>(tolua_tonumber(L, lo, def));
}

unsigned short bramble_tolua_touint16(lua_State* L, int lo, lua_Number def) {
    return cutToRange<unsigned short>(tolua_tonumber(L, lo, def));
}

void ClientMgr_SendPacketForLua(ClientMgr* self, double messageId, const char* /*data*/, lua_State* L) {
    size_t length = 0;
    // The object is argument 1 and the id argument 2, so the string lies at 3.
    const char* bytes = lua_tolstring(L, 3, &length);
    self->SendPacketForLua(messageId, bytes, length);
}
