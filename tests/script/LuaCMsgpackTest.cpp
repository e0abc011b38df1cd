/*
 * Checks the cmsgpack Lua module in three ways: exact bytes for hand-picked values, error texts
 * for broken input, and bulk round trips shared with a Python script. Each test gets its own Lua
 * state with the module opened, and the helpers leave the Lua stack balanced for the next call.
 * The bulk tests exchange numbered files in a temporary folder, so one side must finish writing
 * before the other runs.
 */
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>

#include "src/script/LuaCMsgpack.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

class LuaCMsgpackTest : public ::testing::Test {
protected:
    LuaCMsgpackTest() : L(luaL_newstate()) {
        luaL_openlibs(L);
        lua_pushcfunction(L, luaopen_cmsgpack);
        lua_call(L, 0, 0);
    }
    ~LuaCMsgpackTest() override { lua_close(L); }

    // Runs a chunk; returns "" on success, else the error text.
    std::string run(const std::string& code) {
        // The || stops after a failed load, so the chunk is called only if it compiled. Either
        // failure leaves one message on top, copied before the pop because Lua may free the string
        // afterwards.
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return "";
    }

    // Takes Lua source for the argument list, not a value: "true, false" packs two values in one
    // call. The bytes travel through the global packed, because run discards what a chunk returns.
    std::string pack(const std::string& expression) {
        const std::string error = run("packed = cmsgpack.pack(" + expression + ")");
        EXPECT_EQ(error, "") << expression;
        lua_getglobal(L, "packed");
        size_t length = 0;
        const char* bytes = lua_tolstring(L, -1, &length);
        // Packed data may hold zero bytes, so the length is passed along: 256 packs as cd 01 00
        // and would lose its last byte if read as a C string.
        std::string result(bytes ? bytes : "", length);
        lua_pop(L, 1);
        return result;
    }

    // The error unpack raises for the bytes, "" when it succeeds.
    std::string unpackError(const std::string& bytes) {
        lua_getglobal(L, "cmsgpack");
        lua_getfield(L, -1, "unpack");
        // With the module table removed, the stack holds just the function and its argument, the
        // layout lua_pcall expects.
        lua_remove(L, -2);
        lua_pushlstring(L, bytes.data(), bytes.size());
        if (lua_pcall(L, 1, LUA_MULTRET, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_settop(L, 0);
            return error;
        }
        lua_settop(L, 0);
        return "";
    }

    lua_State* L;
};

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

TEST_F(LuaCMsgpackTest, PacksEachKindInItsSmallestForm) {
    struct Case {
        const char* expression;
        std::string expected;
    };
    // Several rows sit on both sides of a size step: 127 is a single byte, 128 and 255 follow a
    // cc, and 256 moves to cd. -33 becomes d0 df, since 256 - 33 = 223. A number such as 1.5 or
    // 2^63 takes the 4-byte float because that holds it exactly; 0.1 needs the 8-byte form. The
    // gap in {1, nil, 3} turns it into a map of two pairs, and a function packs as nil.
    const Case cases[] = {
        {"nil", bytes({0xc0})},
        {"true, false", bytes({0xc3, 0xc2})},
        {"0, 127, -1, -32", bytes({0x00, 0x7f, 0xff, 0xe0})},
        {"128, 255", bytes({0xcc, 0x80, 0xcc, 0xff})},
        {"256, 65536", bytes({0xcd, 0x01, 0x00, 0xce, 0x00, 0x01, 0x00, 0x00})},
        {"4294967296", bytes({0xcf, 0, 0, 0, 1, 0, 0, 0, 0})},
        {"-33, -129, -32769", bytes({0xd0, 0xdf, 0xd1, 0xff, 0x7f, 0xd2, 0xff, 0xff, 0x7f, 0xff})},
        {"-2147483649", bytes({0xd3, 0xff, 0xff, 0xff, 0xff, 0x7f, 0xff, 0xff, 0xff})},
        {"1.5", bytes({0xca, 0x3f, 0xc0, 0x00, 0x00})},
        {"0.1", bytes({0xcb, 0x3f, 0xb9, 0x99, 0x99, 0x99, 0x99, 0x99, 0x9a})},
        {"2^63", bytes({0xca, 0x5f, 0x00, 0x00, 0x00})},
        {"'ab'", bytes({0xa2, 'a', 'b'})},
        {"string.rep('x', 32)", bytes({0xd9, 32}) + std::string(32, 'x')},
        {"string.rep('x', 256)", bytes({0xda, 1, 0}) + std::string(256, 'x')},
        {"'a\\0b'", bytes({0xa3, 'a', 0, 'b'})},
        {"{}", bytes({0x90})},
        {"{1, 2}", bytes({0x92, 1, 2})},
        {"{[2] = 1}", bytes({0x81, 2, 1})},
        {"{1, nil, 3}", bytes({0x82, 1, 1, 3, 3})},
        {"{[1.5] = true}", bytes({0x81, 0xca, 0x3f, 0xc0, 0, 0, 0xc3})},
        {"print", bytes({0xc0})},
    };
    for (const Case& c : cases) EXPECT_EQ(pack(c.expression), c.expected) << c.expression;
    EXPECT_EQ(pack("{a = 1}"), bytes({0x81, 0xa1, 'a', 1}));
}

TEST_F(LuaCMsgpackTest, TablesDeeperThanTheNestingLimitPackAsNil) {
    // 16 tables fit; the 17th level becomes nil.
    std::string nested = "1";
    for (int i = 0; i < 17; ++i) nested = "{" + nested + "}";
    // Each one-element table adds one 0x91, so the result is 16 of them and a c0 in place of the
    // innermost table; the number 1 never appears. The self-holding table below gives 16 + 1 = 17
    // bytes likewise.
    EXPECT_EQ(pack(nested), std::string(16, '\x91') + bytes({0xc0}));
    // A table holding itself ends at the limit too.
    EXPECT_EQ(run("local t = {} t[1] = t assert(#cmsgpack.pack(t) == 17)"), "");
}

TEST_F(LuaCMsgpackTest, UnpackReturnsEveryValueAndRoundTrips) {
    // Lua reads the decimal escapes, since a C++ raw string leaves them alone: \192 is c0, \196 is
    // c4 and \130 is 82, a map of two pairs. select('#', ...) counts nils too, which tells two
    // nils from no result.
    EXPECT_EQ(run(R"(
        local a, b, c, d = cmsgpack.unpack(cmsgpack.pack(1, 'two', {3, {x = 4}}, false))
        assert(a == 1 and b == 'two' and c[1] == 3 and c[2].x == 4 and d == false)
        assert(select('#', cmsgpack.unpack('')) == 0)
        assert(select('#', cmsgpack.unpack('\192\192')) == 2)
        local big = cmsgpack.unpack(cmsgpack.pack(-2^63))
        assert(big == -2^63)
        assert(cmsgpack.unpack('\196\2\0\1') == '\0\1')  -- bin 8 reads as a string
        local t = cmsgpack.unpack('\130\192\1\2\3')        -- a nil key is dropped
        assert(next(t) == 2 and t[2] == 3)
    )"),
              "");
}

TEST_F(LuaCMsgpackTest, BadInputRaisesAScriptError) {
    EXPECT_NE(run("cmsgpack.pack()").find("MessagePack pack needs input."), std::string::npos);
    // The short inputs each promise more than they hold: cd needs two bytes and gets one, a5
    // announces five characters, 93 three elements. Counts of ff ff ff ff claim 4294967295 entries
    // or bytes and must end in the same error.
    const struct {
        std::string input;
        const char* error;
    } cases[] = {
        {bytes({0xcd, 0x01}), "Missing bytes in input."},
        {bytes({0xa5, 'a'}), "Missing bytes in input."},
        {bytes({0x93, 1, 2}), "Missing bytes in input."},
        {bytes({0xdd, 0xff, 0xff, 0xff, 0xff, 0}), "Missing bytes in input."},  // a lying count
        {bytes({0xdf, 0xff, 0xff, 0xff, 0xff, 0, 0}), "Missing bytes in input."},
        {bytes({0xdb, 0xff, 0xff, 0xff, 0xff, 'a'}), "Missing bytes in input."},
        {bytes({0xc1}), "Bad data format in input."},
        {bytes({0xd4, 1, 2}), "Bad data format in input."},  // extension types are not read
        {std::string(kMsgpackMaxUnpackDepth + 1, '\x91') + bytes({0xc0}), "Input nested too deeply."},
    };
    for (const auto& c : cases) {
        const std::string error = unpackError(c.input);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // Exactly the allowed number of arrays around a nil must still be read; with the failing case
    // one level deeper, this pins the limit from both sides.
    EXPECT_EQ(unpackError(std::string(kMsgpackMaxUnpackDepth, '\x91') + bytes({0xc0})), "");
}

std::string python() {
    return BRAMBLE_PYTHON;
}
std::string script() {
    return std::string(BRAMBLE_SOURCE_DIR) + "/tests/script/msgpack_differential.py";
}

TEST_F(LuaCMsgpackTest, PythonValuesComeBackThroughTheScripts) {
    test_support::TempFolder folder("msgpack-diff");
    const int count = 400;
    ASSERT_EQ(test_support::runProgram({python(), script(), "make", folder.path(), std::to_string(count), "7"}).status,
              0);
    for (int i = 0; i < count; ++i) {
        const std::string in = test_support::readFile(folder / ("py_" + std::to_string(i) + ".bin"));
        ASSERT_FALSE(in.empty());
        lua_getglobal(L, "cmsgpack");
        lua_getfield(L, -1, "pack");
        // pack lies below unpack and the input, so the first lua_pcall runs unpack and leaves its
        // single result right above pack, where the second call takes it as the argument.
        lua_getfield(L, -2, "unpack");
        lua_pushlstring(L, in.data(), in.size());
        ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0) << i << ": " << lua_tostring(L, -1);
        ASSERT_EQ(lua_pcall(L, 1, 1, 0), 0) << i << ": " << lua_tostring(L, -1);
        size_t length = 0;
        const char* out = lua_tolstring(L, -1, &length);
        ASSERT_TRUE(test_support::writeFile(folder / ("lua_" + std::to_string(i) + ".bin"), out, length));
        // out points into a Lua string on the stack, so the stack may be cleared only after the
        // file is written.
        lua_settop(L, 0);
    }
    const auto check = test_support::runProgram(
        {python(), script(), "check", folder.path(), std::to_string(count), "7"}, test_support::ChildOutput::Capture);
    EXPECT_EQ(check.status, 0) << check.output;
}

TEST_F(LuaCMsgpackTest, ScriptValuesComeBackThroughPython) {
    test_support::TempFolder folder("msgpack-diff");
    const int count = 400;
    lua_pushstring(L, folder.path().c_str());
    lua_setglobal(L, "folder");
    // Keeps the generated pairs in the global originals, which the comparing chunk needs later.
    // String lengths such as 31 and 32 and table sizes 15 to 17 lie around points where the
    // encoding changes its header. Tables are made only at depths 0 to 4, so at most five nest,
    // well inside the packing limit of 16. A nil element becomes false to keep arrays free of
    // gaps, and key == key keeps out NaN, which Lua refuses as a key.
    ASSERT_EQ(run(R"(
        math.randomseed(11)
        local specials = {0, -0.0, 1/0, -1/0, 2^53, -2^63, 2^64, 0.1, 1.5, -32, -33, 255, 65536, 2^32}
        local function number()
            local k = math.random(4)
            if k == 1 then return specials[math.random(#specials)] end
            if k == 2 then return math.random(-100000, 100000) end
            if k == 3 then return (math.random() - 0.5) * 10 ^ math.random(-5, 20) end
            return math.floor((math.random() - 0.5) * 2 ^ 60)
        end
        local function text()
            if math.random(20) == 1 then
                return string.rep(string.char(math.random(0, 255)), ({31, 32, 255, 256, 65535, 65536, 70000})[math.random(7)])
            end
            local t = {}
            for i = 1, math.random(0, 40) do t[i] = string.char(math.random(0, 255)) end
            return table.concat(t)
        end
        local value
        function value(depth)
            local k = math.random(depth < 5 and 6 or 4)
            local size = depth < 2 and ({0, 1, 15, 16, 17})[math.random(5)] or math.random(0, 3)
            if k == 1 then return math.random(2) == 1 end
            if k == 2 then return number() end
            if k == 3 then return text() end
            if k == 4 then return nil end
            local t = {}
            if k == 5 then
                for i = 1, size do
                    local v = value(depth + 1)
                    if v == nil then v = false end
                    t[i] = v
                end
            else
                for i = 1, size do
                    local key = math.random(2) == 1 and text() or number()
                    if key == key then t[key] = value(depth + 1) end
                end
            end
            return t
        end
        originals = {}
        for i = 0, )" +
                  std::to_string(count - 1) + R"( do
            local a, b = value(0), value(0)
            originals[i] = {a, b}
            local f = assert(io.open(folder .. '/luagen_' .. i .. '.bin', 'wb'))
            f:write(cmsgpack.pack(a, b))
            f:close()
        end
    )"),
              "");
    ASSERT_EQ(test_support::runProgram({python(), script(), "echo", folder.path(), std::to_string(count)}).status, 0);
    // Compares by content, with NaN counted as equal to NaN. The first loop checks the keys of a
    // against b; the second finds keys that only b has, which the first would miss.
    EXPECT_EQ(run(R"(
        local function same(a, b)
            if type(a) ~= type(b) then return false end
            if type(a) ~= 'table' then return a == b or (a ~= a and b ~= b) end
            for k, v in pairs(a) do if not same(v, b[k]) then return false end end
            for k in pairs(b) do if a[k] == nil then return false end end
            return true
        end
        for i = 0, )" +
                  std::to_string(count - 1) + R"( do
            local f = assert(io.open(folder .. '/echo_' .. i .. '.bin', 'rb'))
            local bytes = f:read('*a')
            f:close()
            local a, b = cmsgpack.unpack(bytes)
            local o = originals[i]
            if not same(o[1], a) or not same(o[2], b) then error('value ' .. i .. ' differs after Python') end
        end
    )"),
              "");
}

}  // namespace
