/*
 * Plays the input as a series of script calls. The native entry opens the bindings once in the
 * engine's shared Lua state, then for each input loads the driver text afresh and passes it the
 * bytes as one string. The driver draws method, arguments and target from that string until it is
 * used up.
 */
#include <cstddef>
#include <cstdint>
#include <lua.hpp>
#include <string>

#include "engine/script/LuaEngine.h"
#include "src/script/bindings/BrambleBindings.h"

// Calls WorldPacket's bound methods with argument lists made from the input: each call either
// works or raises the binding's script error, never touches memory it should not.
namespace {

// Past the end byte() gives 0, so a call begun on the last bytes still completes. The names are
// sorted because pairs has no fixed order, and one input must pick the same methods every time. A
// count byte of 7 gives 7 % 5 = 2 arguments.
const char* const kDriver = R"(
local bytes = ...
local pos = 0
local function byte()
    pos = pos + 1
    return bytes:byte(pos) or 0
end
local names = {}
for name, f in pairs(WorldPacket) do
    -- new would hand the script packets it never deletes.
    if type(f) == "function" and type(name) == "string" and name:sub(1, 2) ~= "__" and name ~= "new" then
        names[#names + 1] = name
    end
end
table.sort(names)
local packets = {WorldPacket(), WorldPacket:new_local(1, 16), WorldPacket:new_local(3)}
-- A byte view lives only as long as its packet's data stays put: it comes from a packet no call
-- reaches.
local source = WorldPacket(2, 8)
source:WriteString("view")
local view = source:ReadStorage()
local function value()
    local k = byte() % 9
    if k == 0 then return nil end
    if k == 1 then return byte() % 2 == 1 end
    if k == 2 then return (byte() - 128) * 1000.5 end
    if k == 3 then return byte() * 16777216 + byte() end
    if k == 4 then return string.rep("\0x", byte() % 8) end
    if k == 5 then return {} end
    if k == 6 then return print end
    if k == 7 then return packets[byte() % #packets + 1] end
    return view
end
while pos < #bytes do
    local name = names[byte() % #names + 1]
    local args = {}
    local n = byte() % 5
    for i = 1, n do args[i] = value() end
    local target = byte() % 4 == 0 and value() or packets[byte() % #packets + 1]
    if TRACE then print(name, tostring(target), n, unpack(args, 1, n)) end
    pcall(WorldPacket[name], target, unpack(args, 1, n))
end
)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A call uses at least four bytes, so this limits a run to 1024 calls.
    if (size > 4096) return 0;
    lua_State* L = engine::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    static bool opened = false;
    if (!opened) {
        tolua_Bramble_open(L);
        lua_settop(L, 0);
        if (getenv("TRACE")) luaL_dostring(L, "TRACE = true");
        opened = true;
    }
    luaL_loadstring(L, kDriver);
    lua_pushlstring(L, reinterpret_cast<const char*>(data), size);
    lua_pcall(L, 1, 0, 0);
    lua_settop(L, 0);
    // The driver's packets are garbage by now; collecting here keeps their finalizers within the
    // input that made them.
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}
