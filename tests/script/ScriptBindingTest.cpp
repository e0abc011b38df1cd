#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/base/AutoreleasePool.h"
#include "engine/script/LuaEngine.h"
#include "src/net/ClientMgr.h"
#include "src/platform/GamePlatformMgr.h"
#include "src/script/LuaCMsgpack.h"
#include "src/script/bindings/BrambleBindings.h"
#include "tests/support/RuntimeFixture.h"

namespace {

// Runs the Lua test scripts on the runtime's script host with the binding module open.
class ScriptBindingTest : public RuntimeFixture {
protected:
    ScriptBindingTest() {
        tolua_Bramble_open(L());
        luaopen_cmsgpack(L());
        lua_settop(L(), 0);
    }
    ~ScriptBindingTest() override {
        ClientMgr::sharedClientMgr()->unregisterScriptNetMsgHandler();
        GamePlatformMgr::shared()->unregisterScriptGPEventHandler();
        pool.clear();
    }

    lua_State* L() { return engine::LuaEngine::getInstance()->getLuaStack()->getLuaState(); }

    // "" when the code runs, else its error.
    std::string run(const std::string& code) {
        if (luaL_loadbuffer(L(), code.data(), code.size(), "test") != 0 || lua_pcall(L(), 0, 0, 0) != 0) {
            std::string error = lua_tostring(L(), -1);
            lua_settop(L(), 0);
            return error;
        }
        return "";
    }

    engine::AutoreleasePool pool;
};

TEST_F(ScriptBindingTest, TheScriptSuitePasses) {
    const std::string file = std::string(BRAMBLE_SOURCE_DIR) + "/tests/script/lua/bindings_test.lua";
    ASSERT_EQ(luaL_dofile(L(), file.c_str()), 0) << lua_tostring(L(), -1);
    lua_settop(L(), 0);

    // Handlers registered by the script receive their events in order.
    GamePlatformMgr::shared()->excuteScriptGPEventHandler(2, {5, -6});
    GamePlatformMgr::shared()->excuteScriptGPEventHandler(1, {});
    EXPECT_EQ(run("assert(#platform_seen == 2) "
                  "local a, b = platform_seen[1], platform_seen[2] "
                  "assert(a[1] == 2 and a[2] == 5 and a[3] == -6 and #a == 3) assert(b[1] == 1 and #b == 1)"),
              "");

    // A lent packet kept by the handler is detached once the call ends.
    WorldPacket packet(42, 8);
    ClientMgr::sharedClientMgr()->excuteScriptNetMsgHandler(&packet);
    EXPECT_EQ(run("assert(kept_opcode == 42)"), "");
    const std::string error = run("return kept_packet:GetOpcode()");
    EXPECT_NE(error.find("invalid 'self' in function 'GetOpcode'"), std::string::npos) << error;
    // A new packet at any address gets a working script value.
    WorldPacket second(43, 8);
    ClientMgr::sharedClientMgr()->excuteScriptNetMsgHandler(&second);
    EXPECT_EQ(run("assert(kept_opcode == 43)"), "");
}

}  // namespace
