/*
 * Exercises the script pack loader from the outside: a test writes an index, a body or loose
 * .escript files into a temporary folder, then loads scripts by executeScriptFile,
 * luaL_dofile_LuaPack or require. Results are judged by return codes, by globals the scripts set,
 * by the height of the Lua stack and by the log. Files must be in place before the load that needs
 * them, and the test that rewrites a pack already in use purges the loader first.
 */
#include <climits>

#include "tests/script/LuaPackFixture.h"

namespace {

using LuaPackTest = LuaPackFixture;

TEST_F(LuaPackTest, LooseEscriptWinsOverPackedScript) {
    writePack({{"scripts/foo.lua", "who = 'packed'"}, {"scripts/bar.lua", "bar = 'packed'"}});
    writeEscript(dir / "root" / "scripts" / "foo.escript", "who = 'loose'");

    EXPECT_EQ(stack.executeScriptFile("scripts/foo.lua"), 0);
    EXPECT_EQ(global("who"), "loose");
    EXPECT_EQ(stack.executeScriptFile("scripts/bar.lua"), 0);
    EXPECT_EQ(global("bar"), "packed");
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaPackTest, FullPathRunsThePackedScriptItStandsFor) {
    // Both names end in main.lua but set different values, so a lookup that kept only the last
    // part of the full path would be noticed.
    writePack({{"main.lua", "which = 'main'"}, {"scripts/main.lua", "which = 'scripts/main'"}});
    const std::string full = root() + "scripts/main.lua";
    EXPECT_EQ(stack.executeScriptFile(full.c_str()), 0);
    EXPECT_EQ(global("which"), "scripts/main");
    // The path is cut at its first ".lua": what follows it does not matter.
    EXPECT_EQ(stack.executeScriptFile("main.lua.bak"), 0);
    EXPECT_EQ(global("which"), "main");
}

TEST_F(LuaPackTest, RequireLooksUpDottedNameUnchanged) {
    writePack({{"ui.panel.lua", "return 'dotted'"}, {"ui/panel.lua", "return 'slashed'"}});
    EXPECT_EQ(stack.executeString("return require('ui.panel') == 'dotted'"), 1);
    EXPECT_EQ(stack.executeString("return select(2, pcall(require, 'ui.missing')):find('ui.missing', 1, true) ~= nil"),
              1);
    EXPECT_TRUE(log.contains("can not get file data of ui.missing.lua"));
}

TEST_F(LuaPackTest, RepeatedIndexNameKeepsLastLine) {
    // An index line is name, offset, length. Both slices are 8 bytes long, so the second x.lua
    // line points at the text that sets 'bb'; the # row and the blank line must not upset the
    // reading.
    writeRawPack("# comment row\nx.lua,0,8\n\nx.lua,8,8\n", {"v = 'aa'", "v = 'bb'"});
    EXPECT_EQ(luaL_dofile_LuaPack(L, "x"), 0);
    EXPECT_EQ(global("v"), "bb");
}

TEST_F(LuaPackTest, MissingIndexFailsEveryRunAndIsRetried) {
    EXPECT_EQ(stack.executeScriptFile("scripts/a.lua"), 1);
    EXPECT_EQ(luaL_dofile_LuaPack(L, "scripts/a"), 1);
    EXPECT_EQ(lua_gettop(L), 0);
    // Two runs give two log lines, so a failed index read is not remembered. That is why the pack
    // written below works without a purge.
    EXPECT_EQ(log.count("can not get file data of scriptPack.pri"), 2u);
    EXPECT_EQ(stack.executeString("return select(2, pcall(require, 'scripts.a')):find('scripts.a', 1, true) ~= nil"),
              1);

    writePack({{"scripts/a.lua", "a = 1"}});
    EXPECT_EQ(stack.executeScriptFile("scripts/a.lua"), 0);
    EXPECT_EQ(global("a"), "1");
}

TEST_F(LuaPackTest, MissingBodyFailsWithItsName) {
    writePack({{"a.lua", "a = 1"}});
    std::filesystem::remove(dir / "root" / "scriptPack.pack");
    EXPECT_EQ(luaL_dofile_LuaPack(L, "a"), 1);
    EXPECT_TRUE(log.contains("can not get file data of scriptPack.pack"));
}

TEST_F(LuaPackTest, ZeroLengthSliceRunsAsEmptyChunk) {
    // The body has 4 bytes, so last.lua starts exactly at its end. With length 0 that is still a
    // valid slice, whereas an offset beyond the end is refused, as the case 20,0 over a 19-byte
    // body shows further down.
    writeRawPack("empty.lua,0,0\nlast.lua,4,0\n", {"xxxx"});
    EXPECT_EQ(luaL_dofile_LuaPack(L, "empty"), 0);
    EXPECT_EQ(luaL_dofile_LuaPack(L, "last"), 0);
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaPackTest, SyntaxErrorInModuleIsRaisedWithItsFile) {
    writePack({{"bad.lua", "local = 1"}});
    writeEscript(dir / "root" / "loose.escript", "return return");
    stack.executeString("ok1, msg1 = pcall(require, 'bad') ok2, msg2 = pcall(require, 'loose')");
    EXPECT_EQ(global("ok1"), "false");
    EXPECT_EQ(global("msg1").rfind("error loading module bad from file bad.lua :\n\tbad.lua:1:", 0), 0u)
        << global("msg1");
    const std::string loose = root() + "loose.escript";
    EXPECT_EQ(global("msg2").rfind("error loading module loose from file " + loose + " :\n\t", 0), 0u)
        << global("msg2");
}

TEST_F(LuaPackTest, RunTimeErrorIsLeftOnTheStack) {
    // Level 0 keeps Lua from adding a position, so the message can be compared whole. Unlike a
    // script that cannot be found, a failing one leaves its message on the stack for the caller to
    // pop.
    writePack({{"boom.lua", "error('boom here', 0)"}, {"two.lua", "return 1, 2"}});
    EXPECT_EQ(luaL_dofile_LuaPack(L, "boom"), 1);
    ASSERT_EQ(lua_gettop(L), 1);
    EXPECT_STREQ(lua_tostring(L, -1), "boom here");
    lua_pop(L, 1);
    EXPECT_EQ(luaL_dofile_LuaPack(L, "two"), 0);
    EXPECT_EQ(lua_gettop(L), 2);
    lua_settop(L, 0);

    // The host logs the message and leaves the stack as it found it.
    EXPECT_EQ(stack.executeScriptFile("boom.lua"), 1);
    EXPECT_TRUE(log.contains("boom here"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaPackTest, HostileIndexLineFailsOnlyItsScript) {
    const std::string body = "ok = 'yes'--padding";
    const struct {
        const char* line;
    } cases[] = {
        {"h.lua,-1,4"},
        {"h.lua,0,-4"},
        {"h.lua,18,5"},
        {"h.lua,20,0"},
        {"h.lua,2147483647,2147483647"},
        {"h.lua,-2147483648,2147483647"},
        {"h.lua"},
        {"h.lua,zero,four"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // Without the purge, the index from the previous round could answer; clearing the log
        // keeps an earlier message from satisfying the check below.
        LuaPack::shared()->purge();
        log.clear();
        writeRawPack(std::string("good.lua,0,10\n") + c.line + "\n", {body});
        EXPECT_EQ(luaL_dofile_LuaPack(L, "h"), 1);
        EXPECT_TRUE(log.contains("can not get file data of h.lua"));
        EXPECT_EQ(luaL_dofile_LuaPack(L, "good"), 0);
        EXPECT_EQ(global("ok"), "yes");
        lua_settop(L, 0);
    }
}

TEST_F(LuaPackTest, ModuleNameLeavingScriptFoldersIsNoLooseFile) {
    writePack({{"inside.lua", "return 'inside'"}});
    writeEscript(dir / "outside.escript", "escaped = true return 1");
    writeEscript(dir / "root" / "abs.escript", "escaped = true return 1");
    const std::string absolute = root() + "abs";
    stack.executeString("pcall(require, '../outside')");
    stack.executeString(("pcall(require, [[" + absolute + "]])").c_str());
    EXPECT_EQ(global("escaped"), "nil");
    // Running a file by its absolute path stays allowed: the application resolves full paths itself.
    EXPECT_EQ(luaL_dofile_LuaPack(L, absolute.c_str()), 0);
    EXPECT_EQ(global("escaped"), "true");
    lua_settop(L, 0);
}

TEST_F(LuaPackTest, LooseFileRunsTextUpToItsFirstZeroByte) {
    writePack({{"inside.lua", "return 1"}});
    // The length 30 is 15 + 1 + 14 and must be given, since the string would otherwise end at the
    // zero byte and the second assignment would never reach the file.
    writeEscript(dir / "root" / "z.escript", std::string("zero = 'before'\0zero = 'after'", 30));
    EXPECT_EQ(luaL_dofile_LuaPack(L, "z"), 0);
    EXPECT_EQ(global("zero"), "before");
}

TEST_F(LuaPackTest, NotInstalledWithoutThePackFlag) {
    g_bIsUseLuaPack = false;
    engine::LuaStack plain;
    EXPECT_FALSE(LuaPack::installInto(&plain));
    g_bIsUseLuaPack = true;
}

}  // namespace
