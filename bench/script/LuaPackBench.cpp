// Running a packed script against loading and calling the same plain text, and parsing an index of
// 2000 entries against a bare split of the same bytes into the same map.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "src/app/Runtime.h"
#include "src/script/LuaPack.h"
#include "src/script/LuaPackCipher.h"
#include "src/script/LuaPackIndex.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// A script of about `size` bytes: table rows that compile to many constants and run quickly.
std::string makeScript(size_t size) {
    std::string text = "T = {}\n";
    for (int i = 0; text.size() < size; ++i) {
        text += "T[" + std::to_string(i) + "] = { name = 'item " + std::to_string(i) +
                "', value = " + std::to_string(i * 7) + ", list = { 1, 2, 3 } }\n";
    }
    return text;
}

// The scripts "big" (1 MB) and "small" (10 KB), packed in a folder that is the only search path of
// a runtime of their own (the script pack is one of its services).
struct Scripts {
    Runtime runtime;
    std::string big = makeScript(1 << 20);
    std::string small = makeScript(10 << 10);
    test_support::TempFolder folder{"bench-script"};

    Scripts() {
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

const Scripts& scripts() {
    static const Scripts instance;
    return instance;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Ours and the anchor one after the other in every iteration; the counter `counter` is our time
// over the anchor's in the same run.
template <class Ours, class Anchor>
void Alternate(benchmark::State& state, const char* counter, Ours ours, Anchor anchor) {
    double oursSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool oursOk = ours();
        const auto middle = std::chrono::steady_clock::now();
        const bool anchorOk = anchor();
        const auto end = std::chrono::steady_clock::now();
        if (!oursOk || !anchorOk) {
            state.SkipWithError(oursOk ? "the anchor failed" : "ours failed");
            break;
        }
        oursSeconds += Seconds(start, middle);
        anchorSeconds += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters[counter] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
}

// Running the packed script (found, read, unscrambled, loaded, run) beside loading and running the
// same plain text from memory, each in a Lua state of its own. Counter x_plain_text.
void runPackBesidePlain(benchmark::State& state, const char* name, const std::string& text) {
    scripts();
    lua_State* ours = luaL_newstate();
    lua_State* theirs = luaL_newstate();
    luaL_openlibs(ours);
    luaL_openlibs(theirs);
    Alternate(
        state, "x_plain_text",
        [&] {
            const bool ran = luaL_dofile_LuaPack(ours, name) == 0;
            lua_settop(ours, 0);
            return ran;
        },
        [&] {
            const bool ran = luaL_loadbuffer(theirs, text.data(), text.size(), "@plain") == 0 &&
                             lua_pcall(theirs, 0, LUA_MULTRET, 0) == 0;
            lua_settop(theirs, 0);
            return ran;
        });
    lua_close(ours);
    lua_close(theirs);
}

void BM_Pack1MB(benchmark::State& state) {
    runPackBesidePlain(state, "big", scripts().big);
}
void BM_Pack10KB(benchmark::State& state) {
    runPackBesidePlain(state, "small", scripts().small);
}

std::string makeIndex(int entries) {
    std::string text;
    int offset = 0;
    for (int i = 0; i < entries; ++i) {
        const int length = 500 + i % 3000;
        text += "scripts/module/part_" + std::to_string(i) + ".lua," + std::to_string(offset) + "," +
                std::to_string(length) + "\n";
        offset += length;
    }
    return text;
}

// Parsing an index of 2000 entries beside the anchor: the same lines split at "," and "\n" with
// strtol, into the same map. Counter x_split.
void BM_ParseIndex2000(benchmark::State& state) {
    const std::string text = makeIndex(2000);
    Alternate(
        state, "x_split",
        [&] {
            LuaPackIndex index;
            index.parse(reinterpret_cast<const unsigned char*>(text.data()), text.size());
            return index.entries().size() == 2000;
        },
        [&] {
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
            return entries.size() == 2000;
        });
}

}  // namespace

BENCHMARK(BM_Pack1MB)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pack10KB)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseIndex2000)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
