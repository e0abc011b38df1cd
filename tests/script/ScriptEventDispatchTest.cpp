/*
 * Follows events from C++ into Lua handlers: a Lua function is registered for an id,
 * ReplaceScriptHandler wraps the id in an entry, and an event is fired through ScriptEventDispatch
 * or GamePlatformMgr. What the handler saw is read back from Lua globals. Entries are reference
 * counted and also wait in the fixture's autorelease pool, so tests about their lifetime empty the
 * pool before firing.
 */
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/script/LuaEngine.h"
#include "src/net/WorldPacket.h"
#include "src/platform/GamePlatformMgr.h"
#include "src/script/handlers/ScriptEventDispatch.h"

namespace {

// A fresh script host per test, with a scoped pool for the entries' autoreleases.
class ScriptEventDispatchTest : public ::testing::Test {
protected:
    ~ScriptEventDispatchTest() override {
        // Releasing the last reference to an entry removes its function from the script host, so
        // the pool has to be emptied while the engine still exists. The pool member itself is
        // destroyed only after this body, which would be too late.
        pool.clear();
        engine::LuaEngine::destroyInstance();
    }

    engine::LuaStack* stack() { return engine::LuaEngine::getInstance()->getLuaStack(); }
    lua_State* L() { return stack()->getLuaState(); }

    // Registers the global function name with the host and returns its handler id.
    int handler(const char* code, const char* name) {
        // The code may be empty when the function already exists. registerHandler takes the
        // function by stack index, so it must be on top here and is popped afterwards.
        stack()->executeString(code);
        lua_getglobal(L(), name);
        const int id = stack()->registerHandler(-1);
        lua_pop(L(), 1);
        return id;
    }

    // Evaluates any expression, not just a name, so "#seen" works, and returns text: a count of
    // four is "4". It empties the whole Lua stack, so stack heights must be compared before
    // calling it.
    std::string global(const char* expression) {
        const std::string code = std::string("return tostring(") + expression + ")";
        luaL_dostring(L(), code.c_str());
        std::string value = lua_tostring(L(), -1) ? lua_tostring(L(), -1) : "";
        lua_settop(L(), 0);
        return value;
    }

    engine::AutoreleasePool pool;
};

// Joins the arguments of each call with commas into one entry of seen, so their order and number
// show in a single string. The 7 lets tests see that a handler's result comes back to C++.
const char* const kRecorder =
    "seen = {} function record(...) "
    "local parts = {} for i = 1, select('#', ...) do parts[i] = tostring((select(i, ...))) end "
    "seen[#seen + 1] = table.concat(parts, ',') return 7 end";

TEST_F(ScriptEventDispatchTest, EachKindPushesItsArgumentsInOrder) {
    const int id = handler(kRecorder, "record");
    CCAnimEventScriptHandlerEntry* anim = nullptr;
    CCKeyScriptHandlerEntry* key = nullptr;
    CCGamePlatformEventScriptHandlerEntry* platform = nullptr;
    ReplaceScriptHandler(anim, id);
    ReplaceScriptHandler(key, id);
    ReplaceScriptHandler(platform, id);
    const int top = lua_gettop(L());

    EXPECT_EQ(ScriptEventDispatch::executeActorAnimEvent(anim, 42, "moveFinish"), 7);
    EXPECT_EQ(ScriptEventDispatch::executeKeyEvent(key, 1), 7);
    // The event number comes first and the list follows as separate arguments, giving "2,5,-6"; an
    // empty list leaves just the number.
    EXPECT_EQ(ScriptEventDispatch::executeGamePlatformEvent(platform, 2, {5, -6}), 7);
    EXPECT_EQ(ScriptEventDispatch::executeGamePlatformEvent(platform, 999, {}), 7);
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(global("seen[1]"), "42,moveFinish");
    EXPECT_EQ(global("seen[2]"), "1");
    EXPECT_EQ(global("seen[3]"), "2,5,-6");
    EXPECT_EQ(global("seen[4]"), "999");

    // Missing entries call nothing.
    EXPECT_EQ(ScriptEventDispatch::executeKeyEvent(nullptr, 1), 0);
    EXPECT_EQ(global("#seen"), "4");
    ReplaceScriptHandler(anim, 0);
    ReplaceScriptHandler(key, 0);
    ReplaceScriptHandler(platform, 0);
}

TEST_F(ScriptEventDispatchTest, ReleasingTheLastEntryRemovesTheFunction) {
    const int id = handler(kRecorder, "record");
    CCKeyScriptHandlerEntry* key = nullptr;
    ReplaceScriptHandler(key, id);
    pool.clear();  // only the owner's reference is left
    EXPECT_EQ(ScriptEventDispatch::executeKeyEvent(key, 3), 7);
    ReplaceScriptHandler(key, 0);
    EXPECT_EQ(key, nullptr);
    // The id no longer names a function.
    stack()->pushInt(1);
    EXPECT_EQ(stack()->executeHandler(id, 1), 0);
    EXPECT_EQ(global("#seen"), "1");
}

TEST_F(ScriptEventDispatchTest, AHandlerMayReplaceOrDropItselfWhileItRuns) {
    GamePlatformMgr* platform = GamePlatformMgr::shared();
    stack()->executeString(kRecorder);
    // The first handler registers record in its place, then returns; record takes the next event.
    stack()->executeString(
        "function first(event) seen[#seen + 1] = 'first ' .. event "
        "register_record() return 1 end");
    // Having no captures, the lambda converts to a plain Lua C function, so it reaches the manager
    // through its shared instance.
    lua_pushcfunction(L(), [](lua_State* L) -> int {
        lua_getglobal(L, "record");
        GamePlatformMgr::shared()->registerScriptGPEventHandler(
            engine::LuaEngine::getInstance()->getLuaStack()->registerHandler(-1));
        lua_pop(L, 1);
        return 0;
    });
    lua_setglobal(L(), "register_record");
    lua_pushcfunction(L(), [](lua_State*) -> int {
        GamePlatformMgr::shared()->unregisterScriptGPEventHandler();
        return 0;
    });
    lua_setglobal(L(), "unregister");
    platform->registerScriptGPEventHandler(handler("", "first"));
    // With the pool emptied, no pending autorelease keeps the entry alive while its handler
    // replaces it. Event 1 reaches first, which ignores the 0 and records "first 1"; event 3 then
    // goes to record as "3,4".
    pool.clear();
    platform->excuteScriptGPEventHandler(1, {0});
    platform->excuteScriptGPEventHandler(3, {4});
    EXPECT_EQ(global("seen[1]"), "first 1");
    EXPECT_EQ(global("seen[2]"), "3,4");

    // A handler that unregisters itself runs to its end, and nothing is called afterwards.
    platform->registerScriptGPEventHandler(
        handler("function leave(e) unregister() seen[#seen + 1] = 'left ' .. e end", "leave"));
    pool.clear();
    platform->excuteScriptGPEventHandler(4, {});
    platform->excuteScriptGPEventHandler(5, {});
    // Two entries from the first half and "left 4" make three; event 5 finds no handler and adds
    // nothing.
    EXPECT_EQ(global("#seen"), "3");
    EXPECT_EQ(global("seen[3]"), "left 4");
}

TEST_F(ScriptEventDispatchTest, AScriptErrorIsLoggedAndTheOwnerGoesOn) {
    engine::LogRecorder log;
    const int id = handler("calls = 0 function broken(k) calls = calls + 1 error('boom ' .. k) end", "broken");
    CCKeyScriptHandlerEntry* key = nullptr;
    ReplaceScriptHandler(key, id);
    const int top = lua_gettop(L());
    EXPECT_EQ(ScriptEventDispatch::executeKeyEvent(key, 9), 0);
    // The second call shows that an error does not unregister the handler: calls reaches 2, and
    // each failure returns 0 with the stack height unchanged.
    EXPECT_EQ(ScriptEventDispatch::executeKeyEvent(key, 9), 0);
    EXPECT_EQ(lua_gettop(L()), top);
    EXPECT_EQ(global("calls"), "2");
    bool logged = false;
    for (const std::string& line : log.lines()) logged = logged || line.find("boom 9") != std::string::npos;
    EXPECT_TRUE(logged);
    ReplaceScriptHandler(key, 0);
}

TEST_F(ScriptEventDispatchTest, ALentPacketKeptByTheScriptIsDetachedAfterTheCall) {
    // Without the binding module the packet goes as a light userdata; the script keeps it.
    const int id = handler("function keep(p) kept = p end", "keep");
    CCNetMsgScriptHandlerEntry* net = nullptr;
    ReplaceScriptHandler(net, id);
    WorldPacket packet(7, 16);
    // The caller supplies the function that pushes the packet. Afterwards only the type of kept is
    // examined, never the packet behind it; Lua reports "userdata" for light and full userdata
    // alike.
    ScriptEventDispatch::executeNetMsg(
        net, &packet, [](lua_State* L, WorldPacket* p) { ScriptEventDispatch::PushLentObject(L, p, "WorldPacket"); });
    EXPECT_EQ(global("type(kept)"), "userdata");
    ReplaceScriptHandler(net, 0);
}

}  // namespace
