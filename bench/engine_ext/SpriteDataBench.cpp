// Loading a 2 MB binary sprite file (hundreds of frames and animations) into the sprite data model,
// beside reading the same data's JSON description (as spritetool dumps it) and parsing it with
// RapidJSON into a DOM. Both start from the file's bytes on disk, so reading the file is in both; each
// iteration runs both, so the counter x_rapidjson is the ratio within one run.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "src/engine_ext/BitWriter.h"
#include "src/engine_ext/TesselSpriteInfo.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"
#include "tools/spritetool/SpriteJson.h"

namespace {

// A monster-sized sprite scaled up: 4 images, 2000 modules, 20000 frames of 2 to 10 parts, 6000
// animations of 4 to 12 steps: about 2 MB.
std::vector<unsigned char> LargeSprite() {
    // A fixed seed makes the file the same on every run. The writes are joined by comma operators,
    // not passed as arguments, so both the fields and the random draws keep a strict left-to-right
    // order.
    std::mt19937 random(2);
    BitWriter w;
    w.WriteString("bench/large");
    w.WriteInt(10);
    w.WriteInt(0);
    w.WriteInt(4);
    for (int i = 0; i < 4; ++i) w.WriteInt(i), w.WriteInt(0), w.WriteString("sheet" + std::to_string(i) + ".png");
    w.WriteInt(2000);
    for (int i = 0; i < 2000; ++i) {
        // Ids run from 1000 to 2999, and i % 4 matches the image ids 0 to 3 written above. Only
        // every fifth module has a name that is not empty.
        w.WriteInt(1000 + i), w.WriteInt(i % 4), w.WriteInt(static_cast<int>(random() % 1024)),
            w.WriteInt(static_cast<int>(random() % 1024)), w.WriteInt(8 + static_cast<int>(random() % 120)),
            w.WriteInt(8 + static_cast<int>(random() % 120)), w.WriteString(i % 5 ? "" : "part" + std::to_string(i));
    }
    w.WriteInt(20000);
    for (int f = 0; f < 20000; ++f) {
        // Gives 2 to 10 parts, about 6 on average, so the 20000 frames hold roughly 120000 parts,
        // the bulk of the file.
        const int parts = 2 + static_cast<int>(random() % 9);
        w.WriteInt(5000 + f), w.WriteString(f % 17 ? "" : "hit"), w.WriteInt(parts);
        for (int p = 0; p < parts; ++p) {
            // Draws only from the module ids written above. The base 1000 and the count 2000 have
            // to change in both places together.
            const int module = 1000 + static_cast<int>(random() % 2000);
            // The fourth value, random() % 3 * 2, can be 0, 2 or 4, and the module id is written a
            // second time as the last field.
            w.WriteInt(module), w.WriteInt(static_cast<int>(random() % 400) - 200),
                w.WriteInt(static_cast<int>(random() % 400) - 200), w.WriteInt(static_cast<int>(random() % 3) * 2),
                w.WriteInt(module);
        }
    }
    w.WriteInt(6000);
    for (int a = 0; a < 6000; ++a) {
        const int steps = 4 + static_cast<int>(random() % 9);
        w.WriteInt(a), w.WriteString("anim" + std::to_string(a)), w.WriteInt(steps);
        for (int s = 0; s < steps; ++s)
            w.WriteInt(static_cast<int>(random() % 20) - 10), w.WriteInt(static_cast<int>(random() % 20) - 10),
                w.WriteInt(1 + static_cast<int>(random() % 6)), w.WriteInt(5000 + static_cast<int>(random() % 20000));
    }
    return w.GetBytes();
}

std::vector<unsigned char> ReadAll(const std::string& path) {
    // Opening at the end lets tellg give the file's size, so the buffer is allocated once; the
    // seek then goes back to the start. The path must name an existing file.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_LoadLargeSprite(benchmark::State& state) {
    // Static, so the folder is shared when the library calls this function several times while it
    // settles on an iteration count; the files are simply written again.
    static test_support::TempFolder folder("sprite-bench");
    const std::vector<unsigned char> bytes = LargeSprite();
    std::string json, reason;
    // The dump supplies the anchor's input and also proves that the generated bytes can be read.
    // On failure the function has to return before the loop.
    if (!DumpSprite(bytes, json, reason)) {
        state.SkipWithError(reason.c_str());
        return;
    }
    const std::string binaryPath = folder.path() + "/large.bsprite";
    const std::string jsonPath = folder.path() + "/large.json";
    test_support::writeFile(binaryPath, bytes);
    test_support::writeFile(jsonPath, json);
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        {
            // The inner blocks end before the next clock reading, so freeing the file bytes and
            // the loaded model counts in each side's time.
            const std::vector<unsigned char> file = ReadAll(binaryPath);
            TesselSpriteInfo info;
            benchmark::DoNotOptimize(info.LoadFromBFile(reinterpret_cast<const char*>(file.data()), file.size()));
        }
        const auto middle = std::chrono::steady_clock::now();
        {
            std::vector<unsigned char> file = ReadAll(jsonPath);
            rapidjson::Document doc;
            // The length is passed along because the bytes read from disk have no terminating
            // zero.
            doc.Parse(reinterpret_cast<const char*>(file.data()), file.size());
            benchmark::DoNotOptimize(doc.IsObject());
        }
        const auto end = std::chrono::steady_clock::now();
        ours += Seconds(start, middle);
        anchor += Seconds(middle, end);
        state.SetIterationTime(Seconds(start, middle));
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
    state.counters["json_bytes"] = static_cast<double>(json.size());
    // Both totals cover the same number of passes, so their quotient needs no division by the
    // iteration count.
    state.counters["x_rapidjson"] = anchor > 0 ? ours / anchor : 0;
}

BENCHMARK(BM_LoadLargeSprite)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
