// A bound method call (WorldPacket:WriteInt) beside a plain lua_CFunction doing the same native
// work, both called 1000 times from one Lua loop.
#include <benchmark/benchmark.h>

#include <chrono>
#include <lua.hpp>

#include "engine/script/LuaEngine.h"
#include "src/net/WorldPacket.h"
#include "src/script/bindings/BrambleBindings.h"

namespace {

// The same work without the generated checks: the packet from its userdata, the number, the write.
int plainWriteInt(lua_State* L) {
    // The userdata holds a pointer to the packet, not the packet itself, hence the double
    // indirection.
    WorldPacket* packet = *static_cast<WorldPacket**>(lua_touserdata(L, 1));
    packet->WriteInt(luaL_checknumber(L, 2));
    return 0;
}

// The packet arrives as the chunk's argument. Both chunks end with the same Initialize call, so
// its cost falls on both sides.
const char* const kBound = "local p = ... for i = 1, 1000 do p:WriteInt(i) end p:Initialize(0)";
// The function is put in a local, so the loop does no global lookup per call.
const char* const kPlain = "local p = ... local w = plainWriteInt for i = 1, 1000 do w(p, i) end p:Initialize(0)";

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_BoundWriteInt(benchmark::State& state) {
    lua_State* L = engine::LuaEngine::getInstance()->getLuaStack()->getLuaState();
    tolua_Bramble_open(L);
    lua_settop(L, 0);
    lua_register(L, "plainWriteInt", plainWriteInt);
    luaL_loadstring(L, kBound);
    // The compiled chunk is popped and kept in the registry, which leaves compiling out of the
    // timed part.
    const int bound = luaL_ref(L, LUA_REGISTRYINDEX);
    luaL_loadstring(L, kPlain);
    const int plain = luaL_ref(L, LUA_REGISTRYINDEX);
    // A global, so both chunks write to the same packet.
    luaL_dostring(L, "packet = WorldPacket(0, 8192)");
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lua_rawgeti(L, LUA_REGISTRYINDEX, bound);
        lua_getglobal(L, "packet");
        // One argument and no results leave the stack as it was before the push.
        lua_call(L, 1, 0);
        const auto middle = std::chrono::steady_clock::now();
        lua_rawgeti(L, LUA_REGISTRYINDEX, plain);
        lua_getglobal(L, "packet");
        lua_call(L, 1, 0);
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    // Each iteration counts as 1000 items, so the rate is in bound calls, not in loops.
    state.SetItemsProcessed(state.iterations() * 1000);
    state.counters["x_plain"] = anchor > 0 ? ours / anchor : 0;
    // The Lua state came from the engine, so L must not be used after this.
    engine::LuaEngine::destroyInstance();
}

BENCHMARK(BM_BoundWriteInt)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
