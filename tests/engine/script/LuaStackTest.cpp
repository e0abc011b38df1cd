/*
 * Exercises LuaStack, the wrapper around a Lua state, and LuaEngine, the single host that owns
 * one. The tests run script text and files, call registered functions by id, push
 * reference-counted objects, and plug in module loaders and a file runner. Results come back as
 * ints and script errors as log lines, so many tests check both. Many also end by checking that
 * lua_gettop is 0, since a value left behind would shift what later calls find on the Lua stack.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/script/LuaEngine.h"
#include "engine/script/LuaStack.h"
#include "tests/support/TempFolder.h"

namespace {

// Member order matters: L is read from stack and so must follow it, and log is created before
// stack and destroyed after it, so it covers the whole life of the Lua state.
class LuaStackTest : public ::testing::Test {
protected:
    bool logged(const std::string& part) const { return log.contains(part); }

    std::string writeFile(const std::string& name, const std::string& text) { return folder.write(name, text); }

    test_support::TempFolder folder{"engine-script"};
    engine::LogRecorder log;
    engine::LuaStack stack;
    lua_State* L = stack.getLuaState();
};

TEST_F(LuaStackTest, ExecuteStringGivesFirstResultAndLogsErrors) {
    EXPECT_EQ(stack.executeString("return 6 * 7"), 42);
    EXPECT_EQ(stack.executeString("return true"), 1);
    // Text, a missing result and a failed script all give 0. Only the log tells them apart, hence
    // the check for an empty log after the good scripts.
    EXPECT_EQ(stack.executeString("return 'text'"), 0);
    EXPECT_EQ(stack.executeString("x = string.rep('a', 3)"), 0);
    EXPECT_EQ(stack.executeString("return x == 'aaa' and math.floor(2.5) == 2 and table.concat({1, 2}) == '12'"), 1);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_EQ(stack.executeString("return +"), 0);
    EXPECT_TRUE(logged("[LUA ERROR]"));
    log.clear();
    EXPECT_EQ(stack.executeString("error('boom')"), 0);
    EXPECT_TRUE(logged("boom"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, PrintWritesOneLogLine) {
    EXPECT_EQ(
        stack.executeString(
            "print('a', 1, nil, true) print() print(setmetatable({}, {__tostring = function() return 'obj' end}))"),
        0);
    // One print call gives one line with its arguments joined by tabs, a call without arguments
    // gives an empty line, and a __tostring metamethod is respected.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"a\t1\tnil\ttrue", "", "obj"}));
    // Replacing the global tostring affects print, so print must report an error when the
    // replacement returns something other than a string.
    EXPECT_EQ(stack.executeString("tostring = function() return {} end print(1)"), 0);
    EXPECT_TRUE(logged("'tostring' must return a string to 'print'"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, HandlersAreCalledByIdWithPushedArguments) {
    stack.executeString(
        "function add(a, b) return a + b end function yes(flag, s, n) return flag and s == 'x' and n == nil end");
    lua_getglobal(L, "add");
    // registerHandler leaves the function on the stack, so both functions are still there to be
    // popped together after the second registration.
    const int add = stack.registerHandler(-1);
    lua_getglobal(L, "yes");
    const int yes = stack.registerHandler(-1);
    lua_pop(L, 2);
    EXPECT_GE(add, 1);
    EXPECT_NE(add, yes);

    // Arguments are pushed left to right and their number is passed along: 40 and 2 reach add as a
    // and b and give 42.
    stack.pushInt(40);
    stack.pushInt(2);
    EXPECT_EQ(stack.executeHandler(add, 2), 42);
    stack.pushBoolean(true);
    stack.pushString("x");
    stack.pushNil();
    EXPECT_EQ(stack.executeHandler(yes, 3), 1);
    EXPECT_EQ(lua_gettop(L), 0);

    // A removed id stays dead: it is never handed out again, and calling it pops its arguments.
    stack.removeHandler(add);
    stack.pushInt(1);
    EXPECT_EQ(stack.executeHandler(add, 1), 0);
    EXPECT_TRUE(logged("no handler with id"));
    lua_getglobal(L, "add");
    EXPECT_GT(stack.registerHandler(-1), yes);
    lua_pop(L, 1);

    stack.pushInt(1);
    // A value that is not a function gets 0, which cannot be mistaken for a handler since the ids
    // start at 1 or above. The value stays on the stack for the caller to pop.
    EXPECT_EQ(stack.registerHandler(-1), 0);
    lua_pop(L, 1);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStackTest, ExecuteFunctionPopsFunctionAndArgumentsOnError) {
    stack.executeString("function fail(a) error('bad ' .. a) end");
    // The function goes below its arguments, and the count given to executeFunction leaves the
    // function out.
    lua_getglobal(L, "fail");
    stack.pushString("input");
    EXPECT_EQ(stack.executeFunction(1), 0);
    EXPECT_TRUE(logged("bad input"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// Reports its own destruction through a bool owned by the test, so the test can detect it without
// touching a deleted object. The bool must outlive the object.
class Counted : public engine::Ref {
public:
    explicit Counted(bool* deleted) : m_deleted(deleted) {}
    ~Counted() override { *m_deleted = true; }

private:
    bool* m_deleted;
};

TEST_F(LuaStackTest, PushedObjectIsRetainedUntilCollected) {
    bool deleted = false;
    Counted* object = new Counted(&deleted);
    stack.pushObject(object, "Node");
    // One reference comes from new and one from the push.
    EXPECT_EQ(object->getReferenceCount(), 2u);
    lua_setglobal(L, "node");
    stack.pushObject(object, "Node");
    lua_pop(L, 1);
    EXPECT_EQ(stack.executeString("return getmetatable(node) == debug.getregistry().Node and type(node) == 'userdata'"),
              1);

    object->release();
    // A full collection makes the finalizers run now; otherwise the moment of release would be up
    // to the collector.
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_FALSE(deleted);
    // The creating reference was released and the second, popped push holds nothing after the
    // collection, so the global node alone keeps the object alive.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    stack.executeString("node = nil");
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_TRUE(deleted);

    stack.pushObject(nullptr, "Node");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(LuaStackTest, ObjectMetatableMadeByABindingKeepsItsCollector) {
    // The metatable exists before the first push, with a __gc of its own. Both effects are
    // expected on collection: the object is released and this function runs once. Had it been
    // replaced, collected would be nil and the last check would get 0.
    stack.executeString(
        "local mt = {} mt.__gc = function(u) collected = (collected or 0) + 1 end "
        "debug.getregistry().Sprite = mt");
    bool deleted = false;
    Counted* object = new Counted(&deleted);
    stack.pushObject(object, "Sprite");
    lua_pop(L, 1);
    object->release();
    lua_gc(L, LUA_GCCOLLECT, 0);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(stack.executeString("return collected"), 1);
}

// Follows the contract of Lua package loaders: for a known name it leaves a compiled chunk that
// require then runs, otherwise a string that require adds to its error message.
int virtualLoader(lua_State* L) {
    const std::string name = luaL_checkstring(L, 1);
    if (name != "virtual.mod") {
        lua_pushstring(L, "\n\tnot virtual");
        return 1;
    }
    luaL_loadstring(L, "return { answer = 42 }");
    return 1;
}

TEST_F(LuaStackTest, AddedLoaderIsTriedByRequire) {
    stack.addLuaLoader(virtualLoader);
    EXPECT_EQ(stack.executeString("return require('virtual.mod').answer"), 42);
    // pcall returns false and then the message, so select(2, ...) picks the message; the final
    // true makes find search for plain text instead of a pattern.
    EXPECT_EQ(stack.executeString("return select(2, pcall(require, 'absent.mod')):find('not virtual', 1, true) ~= nil"),
              1);
}

TEST_F(LuaStackTest, ScriptFileRunsThroughPlainLoader) {
    // The name mixes both kinds of quotes and the path must survive them. The counter proves that
    // the file really ran, and only once.
    const std::string path = writeFile("it's \"quoted\".lua", "ran = (ran or 0) + 1");
    EXPECT_EQ(stack.executeScriptFile(path.c_str()), 0);
    EXPECT_EQ(stack.executeString("return ran"), 1);

    const std::string broken = writeFile("broken.lua", "local = 1");
    EXPECT_EQ(stack.executeScriptFile(broken.c_str()), 1);
    EXPECT_TRUE(logged("error loading module"));
    log.clear();
    const std::string missing = path + ".missing.lua";
    EXPECT_EQ(stack.executeScriptFile(missing.c_str()), 1);
    EXPECT_TRUE(logged("no file"));
    EXPECT_EQ(lua_gettop(L), 0);
}

// A runner is a plain function that cannot capture anything, so it records its calls in this
// global, which the test clears before use.
std::vector<std::string> g_runnerCalls;

// Fails for each path by returning 1. For "quiet" it leaves no message, otherwise it pushes one
// that the caller has to log and pop.
int failingRunner(lua_State* L, const char* path) {
    g_runnerCalls.push_back(path);
    if (std::string(path) == "quiet") return 1;
    lua_pushfstring(L, "cannot run %s", path);
    return 1;
}

TEST_F(LuaStackTest, InstalledRunnerReplacesPlainFileLoading) {
    g_runnerCalls.clear();
    stack.setScriptFileRunner(failingRunner, virtualLoader);

    // A failure that leaves no message must not pop the caller's values.
    stack.pushInt(7);
    EXPECT_EQ(stack.executeScriptFile("quiet"), 1);
    EXPECT_EQ(stack.executeScriptFile("scripts/a.lua"), 1);
    EXPECT_TRUE(logged("cannot run scripts/a.lua"));
    // The message for scripts/a.lua was popped after logging, so the 7 is the only value left.
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_EQ(lua_tointeger(L, 1), 7);
    lua_pop(L, 1);
    EXPECT_EQ(g_runnerCalls, (std::vector<std::string>{"quiet", "scripts/a.lua"}));

    // The module loader slot now holds the installed loader; the plain file loader is gone.
    const std::string path = writeFile("plain.lua", "return 1");
    // The long brackets keep the path free of escape handling. pcall gives false as its first
    // result, which executeString turns into 0.
    EXPECT_EQ(stack.executeString(("return pcall(require, [[" + path + "]])").c_str()), 0);
    EXPECT_EQ(stack.executeString("return require('virtual.mod').answer"), 42);
}

TEST(LuaEngineTest, OneHostWithOneStackUntilDestroyed) {
    engine::LuaEngine* host = engine::LuaEngine::getInstance();
    EXPECT_EQ(host, engine::LuaEngine::getInstance());
    // The global kept marks this Lua state, so the later script can tell whether it survived.
    EXPECT_EQ(host->getLuaStack()->executeString("kept = 1 return 1"), 1);
    engine::LuaEngine::destroyInstance();
    engine::LuaEngine::destroyInstance();  // nothing left to destroy
    // The next host starts with a fresh state.
    EXPECT_EQ(engine::LuaEngine::getInstance()->getLuaStack()->executeString("return kept == nil and 1 or 0"), 1);
    // The check above created another host, which must not stay alive for other tests.
    engine::LuaEngine::destroyInstance();
}

}  // namespace
