// Reading a 300-widget binary layout into widgets beside RapidJSON parsing the same layout's JSON form
// into a DOM, measured in the same loop so the x_rapidjson counter is the ratio of the two.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/ui/UIActionManager.h"
#include "src/engine_ext/UILayoutJsonCoder.h"
#include "src/engine_ext/UILayoutReader.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// 20 panels of 14 widgets each (buttons, images, boxes, bars, sliders, labels, fields), 301 in all, with
// an animation for every panel.
std::string layoutJson() {
    // Seven widget kinds as ready-made JSON objects, cycled through by index below; names repeat
    // from panel to panel.
    const char* kinds[] = {
        R"({"classname":"Button","options":{"name":"b","width":80,"height":30,"touchAble":true,"scale9Enable":true,"scale9Width":80,"scale9Height":30}})",
        R"({"classname":"ImageView","options":{"name":"i","x":10,"y":20,"scaleX":1.5}})",
        R"({"classname":"CheckBox","options":{"name":"c","touchAble":true}})",
        R"({"classname":"LoadingBar","options":{"name":"l","percent":40,"direction":1}})",
        R"({"classname":"Slider","options":{"name":"s","percent":70,"length":100}})",
        R"({"classname":"Label","options":{"name":"t","text":"","fontSize":10}})",
        R"({"classname":"TextField","options":{"name":"f","placeHolder":"","maxLengthEnable":true,"maxLength":8}})"};
    std::string json =
        R"({"version":"1.2.0.0","textures":[],"designWidth":960,"designHeight":640,)"
        R"("widgetTree":{"classname":"Panel","options":{"name":"root","width":960,"height":640},"children":[)";
    // Collected apart from the tree but in the same loop, because the animation section can be
    // written only after the widget tree is closed.
    std::string actions;
    for (int p = 0; p < 20; ++p) {
        // A comma goes before every element but the first, which keeps the array valid without
        // trimming at the end.
        if (p) json += ",";
        // The tag p + 1 runs from 1 to 20 and is repeated in the action entry below, which pairs
        // each panel with its animation.
        json += R"({"classname":"Panel","options":{"name":"p","actiontag":)" + std::to_string(p + 1) +
                R"(,"width":200,"height":200,"colorType":1,"bgColorR":30},"children":[)";
        for (int w = 0; w < 14; ++w) {
            if (w) json += ",";
            // 14 widgets over 7 kinds puts each kind in a panel twice, or 40 times in the whole
            // layout.
            json += kinds[w % 7];
        }
        json += "]}";
        if (p) actions += ",";
        // Two key frames for each panel: by frame 10 it has moved 50 to the right and its opacity
        // is 0.
        actions +=
            R"({"ActionTag":)" + std::to_string(p + 1) +
            R"(,"actionframelist":[{"frameid":0,"positionx":0,"positiony":0},{"frameid":10,"positionx":50,"positiony":0,"opacity":0}]})";
    }
    // The order of the brackets matters: the first pair closes the root's children and the root
    // itself, so that "animation" becomes a sibling of "widgetTree".
    json += R"(]},"animation":{"actionlist":[{"name":"in","unittime":0.1,"actionnodelist":[)" + actions + "]}]}}";
    return json;
}

void quiet(void*, const char*) {}

void BM_ReadLayout(benchmark::State& state) {
    engine::setLogSink(quiet, nullptr);
    std::vector<unsigned char> binary;
    std::string error;
    // The layout is encoded once, before the loop. If that fails, the reason is reported and no
    // timing is done.
    if (!UILayoutJsonCoder::Build(layoutJson(), binary, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The anchor parses the full JSON form (every field spelled out), the same data the binary holds.
    std::string json;
    UILayoutReader::DumpToJson(binary.data(), binary.size(), json, error);
    double ours = 0, anchor = 0;
    // One reader serves all passes, so its construction is not timed.
    UILayoutReader reader;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(reader.widgetFromBytes(binary.data(), binary.size(), "bench/layout.bui", nullptr));
        const Clock::time_point middle = Clock::now();
        // Declared after the middle reading and destroyed at the end of the pass, so the anchor's
        // time covers building the DOM but not freeing it.
        rapidjson::Document document;
        document.Parse(json.c_str(), json.size());
        benchmark::DoNotOptimize(document.IsObject());
        const Clock::time_point end = Clock::now();
        ours += seconds(start, middle);
        anchor += seconds(middle, end);
        state.SetIterationTime(seconds(start, middle));
        // Cleanup between passes keeps actions and widgets from piling up. It runs after the
        // iteration time is set, and the pause keeps it out of the library's own timers too.
        state.PauseTiming();
        engine::ui::UIActionManager::getInstance()->releaseActions();
        engine::AutoreleasePool::getCurrent().clear();
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["binary_bytes"] = static_cast<double>(binary.size());
    state.counters["json_bytes"] = static_cast<double>(json.size());
    state.counters["us_per_layout"] = ours * 1e6 / n;
    state.counters["rapidjson_us_per_layout"] = anchor * 1e6 / n;
    // Below 1 means that building widgets from the binary took less time than parsing the JSON:
    // 0.5 is half.
    state.counters["x_rapidjson"] = anchor > 0 ? ours / anchor : 0;
}
BENCHMARK(BM_ReadLayout)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
