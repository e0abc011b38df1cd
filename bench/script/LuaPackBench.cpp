// Running a packed script against loading and calling the same plain text, and parsing an index of
// 2000 entries against a bare split of the same bytes into the same map.
#include "src/script/LuaPack.h"
#include "src/script/LuaPackCipher.h"
#include "src/script/LuaPackIndex.h"

#include "engine/files/FileUtils.h"

#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A script of about `size` bytes: table rows that compile to many constants and run quickly.
std::string makeScript(size_t size)
{
    std::string text = "T = {}\n";
    for (int i = 0; text.size() < size; ++i) {
        text += "T[" + std::to_string(i) + "] = { name = 'item " + std::to_string(i) + "', value = " +
                std::to_string(i * 7) + ", list = { 1, 2, 3 } }\n";
    }
    return text;
}

// The scripts "big" (1 MB) and "small" (10 KB), packed in a folder that is the only search path.
struct Scripts {
    std::string big = makeScript(1 << 20);
    std::string small = makeScript(10 << 10);
    test_support::TempFolder folder{"bench-script"};

    Scripts()
    {
        const std::string& dir = folder.path();
        std::string index = "big.lua,0," + std::to_string(big.size()) + "\n";
        index += "small.lua," + std::to_string(big.size()) + "," + std::to_string(small.size()) + "\n";
        std::vector<unsigned char> indexBytes(index.begin(), index.end());
        LuaPackCipher::scramble(indexBytes.data(), indexBytes.size(), LuaPackCipher::kIndexKey);
        std::vector<unsigned char> body;
        for (const std::string* text : {&big, &small}) {
            std::vector<unsigned char> slice(text->begin(), text->end());
            LuaPackCipher::scramble(slice.data(), slice.size(), LuaPackCipher::kScriptKey);
            body.insert(body.end(), slice.begin(), slice.end());
        }
        test_support::writeFile(folder / "scriptPack.pri", indexBytes);
        test_support::writeFile(folder / "scriptPack.pack", body);
        engine::FileUtils::getInstance()->setSearchPaths({dir});
    }
};

const Scripts& scripts()
{
    static const Scripts instance;
    return instance;
}

void runFromPack(benchmark::State& state, const char* name)
{
    scripts();
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state) {
        if (luaL_dofile_LuaPack(L, name) != 0)
            state.SkipWithError("the packed script failed");
        lua_settop(L, 0);
    }
    lua_close(L);
}

void runPlainText(benchmark::State& state, const std::string& text)
{
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state) {
        if (luaL_loadbuffer(L, text.data(), text.size(), "@plain") != 0 || lua_pcall(L, 0, LUA_MULTRET, 0) != 0)
            state.SkipWithError("the plain script failed");
        lua_settop(L, 0);
    }
    lua_close(L);
}

void BM_Pack1MB(benchmark::State& state) { runFromPack(state, "big"); }
void BM_PlainText1MB(benchmark::State& state) { runPlainText(state, scripts().big); }
void BM_Pack10KB(benchmark::State& state) { runFromPack(state, "small"); }
void BM_PlainText10KB(benchmark::State& state) { runPlainText(state, scripts().small); }

std::string makeIndex(int entries)
{
    std::string text;
    int offset = 0;
    for (int i = 0; i < entries; ++i) {
        const int length = 500 + i % 3000;
        text += "scripts/module/part_" + std::to_string(i) + ".lua," + std::to_string(offset) + "," + std::to_string(length) + "\n";
        offset += length;
    }
    return text;
}

void BM_ParseIndex2000(benchmark::State& state)
{
    const std::string text = makeIndex(2000);
    for (auto _ : state) {
        LuaPackIndex index;
        index.parse(reinterpret_cast<const unsigned char*>(text.data()), text.size());
        benchmark::DoNotOptimize(index.entries().size());
    }
}

// The anchor: the same lines split at "," and "\n" with strtol, into the same map.
void BM_SplitIndex2000(benchmark::State& state)
{
    const std::string text = makeIndex(2000);
    for (auto _ : state) {
        std::map<std::string, PackIndexInfo> entries;
        const char* p = text.c_str();
        while (*p != 0) {
            const char* comma = std::strchr(p, ',');
            std::string name(p, comma);
            char* end = nullptr;
            const long offset = std::strtol(comma + 1, &end, 10);
            const long length = std::strtol(end + 1, &end, 10);
            entries[name] = {static_cast<int32_t>(offset), static_cast<int32_t>(length)};
            p = end + 1;
        }
        benchmark::DoNotOptimize(entries.size());
    }
}

} // namespace

BENCHMARK(BM_Pack1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainText1MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack10KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainText10KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseIndex2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SplitIndex2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
