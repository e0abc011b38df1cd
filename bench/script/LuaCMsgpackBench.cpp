// cmsgpack.pack and unpack of a table of about 10 KB of records, beside msgpack-c packing the same
// records from C++ and unpacking them into its object tree.
#include <benchmark/benchmark.h>
#include <msgpack.h>

#include <chrono>
#include <lua.hpp>
#include <string>
#include <vector>

#include "src/script/LuaCMsgpack.h"

namespace {

// Times one Lua script that packs a table twice and unpacks it once against the same three
// operations done by msgpack-c. Both sides start from equal records, one set built by a Lua chunk
// and the other by C++, so a change to the record rule has to be made in both. Each iteration runs
// Lua first and the C library second, and only the Lua time is reported; the library's time
// appears in a ratio counter.
constexpr int kRecords = 240;

struct Record {
    int id;
    std::string name;
    double hp;
    int tags[3];
};

std::vector<Record> Records() {
    std::vector<Record> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back({i * 37, "item " + std::to_string(i), i * 1.25 + 0.1, {i, i + 1, -i}});
    return records;
}

// The same records as a Lua array of maps, built by the same rule.
const char* const kBuildTable = R"(
    local t = {}
    for i = 0, 239 do
        t[#t + 1] = {id = i * 37, name = 'item ' .. i, hp = i * 1.25 + 0.1, tags = {i, i + 1, -i}}
    end
    records = t
)";

void packRecords(msgpack_packer* packer, const std::vector<Record>& records) {
    msgpack_pack_array(packer, records.size());
    for (const Record& r : records) {
        // The header promises four key and value pairs, so a new field needs this count raised as
        // well, or the reader loses its place in the stream.
        msgpack_pack_map(packer, 4);
        msgpack_pack_str(packer, 2);
        msgpack_pack_str_body(packer, "id", 2);
        // The packer picks the shortest form that fits: id 37 takes one byte, id 8843 (record 239)
        // takes three.
        msgpack_pack_int64(packer, r.id);
        msgpack_pack_str(packer, 4);
        msgpack_pack_str_body(packer, "name", 4);
        msgpack_pack_str(packer, r.name.size());
        msgpack_pack_str_body(packer, r.name.data(), r.name.size());
        msgpack_pack_str(packer, 2);
        msgpack_pack_str_body(packer, "hp", 2);
        msgpack_pack_double(packer, r.hp);
        msgpack_pack_str(packer, 4);
        msgpack_pack_str_body(packer, "tags", 4);
        msgpack_pack_array(packer, 3);
        for (int tag : r.tags) msgpack_pack_int64(packer, tag);
    }
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_CmsgpackRoundTrip10KB(benchmark::State& state) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_cmsgpack);
    // No result is kept, so the script depends on the opener setting the global cmsgpack.
    lua_call(L, 0, 0);
    luaL_dostring(L, kBuildTable);
    // Unpack stands last so that its result follows the length; the length is then at index -2.
    luaL_loadstring(L, "return #cmsgpack.pack(records), cmsgpack.unpack(cmsgpack.pack(records))");
    lua_setglobal(L, "roundTrip");
    const std::vector<Record> records = Records();
    double ours = 0, anchor = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        lua_getglobal(L, "roundTrip");
        lua_pcall(L, 0, 2, 0);
        bytes = static_cast<size_t>(lua_tointeger(L, -2));
        lua_settop(L, 0);
        const auto middle = std::chrono::steady_clock::now();
        // Two packings and one unpacking, as the script does.
        for (int i = 0; i < 2; ++i) {
            msgpack_sbuffer buffer;
            msgpack_sbuffer_init(&buffer);
            msgpack_packer packer;
            msgpack_packer_init(&packer, &buffer, msgpack_sbuffer_write);
            packRecords(&packer, records);
            // Only the second pass unpacks, which matches the script's two packings and one
            // unpacking.
            if (i == 1) {
                msgpack_zone zone;
                msgpack_zone_init(&zone, 4096);
                msgpack_object object;
                benchmark::DoNotOptimize(msgpack_unpack(buffer.data, buffer.size, nullptr, &zone, &object));
                // The object tree lives in the zone, so this one call frees it.
                msgpack_zone_destroy(&zone);
            }
            msgpack_sbuffer_destroy(&buffer);
        }
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    // Totals of 30 ms for Lua and 20 ms for msgpack-c give 1.5.
    state.counters["x_msgpackc"] = anchor > 0 ? ours / anchor : 0;
    lua_close(L);
}

BENCHMARK(BM_CmsgpackRoundTrip10KB)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
