// A main-thread frame (Director::mainLoop with a fixed step) while the texture cache loads 50 sheets of
// 512x512 in the background, beside the anchor: the same frame with nothing loading. Arg 0 walks a
// scene without drawing (the frame's fixed costs only); arg 1 also draws it into a 480x320 picture.
// Free-running frames mostly find nothing finished (the loader decodes a sheet in several frames' time);
// BM_FrameTakingUpASheet times only frames that turn a decoded sheet into a texture.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/image/Image.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/TempFolder.h"

namespace {

constexpr int kSheets = 50;
constexpr int kSheetSide = 512;

// The sheets, written once: noisy colours (so they compress as art does, not as flat fills) over a mix
// of clear, half-clear and opaque pixels.
const std::vector<std::string>& sheets() {
    static test_support::TempFolder folder("bench-sheets");
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> out;
        unsigned state = 12345;
        for (int i = 0; i < kSheets; ++i) {
            engine::Image image(kSheetSide, kSheetSide);
            std::vector<unsigned char>& data = image.getData();
            for (size_t p = 0; p < data.size(); p += 4) {
                state = state * 1103515245u + 12345u;
                const size_t pixel = p / 4;
                data[p] = static_cast<unsigned char>((pixel % kSheetSide) / 2 + (state >> 28));
                data[p + 1] = static_cast<unsigned char>(pixel / kSheetSide / 2 + i);
                data[p + 2] = static_cast<unsigned char>(state >> 24);
                data[p + 3] = static_cast<unsigned char>((pixel / 64) % 3 == 0 ? 0 : (pixel / 64) % 3 == 1 ? 128 : 255);
            }
            out.push_back(folder / ("sheet" + std::to_string(i) + ".png"));
            image.savePNG(out.back());
        }
        return out;
    }();
    return paths;
}

// A director running a scene of translucent layers, drawn by the software renderer when asked.
class Frame {
public:
    explicit Frame(bool draw) {
        director_ = engine::Director::getInstance();
        engine::GLView* view = engine::GLView::createWithFrameSize(480, 320);
        director_->setOpenGLView(view);
        renderer_.configure(*view);
        if (draw) director_->setDrawContext(&renderer_);
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(30, 40, 50, 255)));
        for (int i = 0; i < 40; ++i) {
            engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(200, 100, 50, 96), 120, 80);
            layer->setPosition(engine::Vec2(static_cast<float>(i * 9), static_cast<float>(i * 5)));
            scene->addChild(layer);
        }
        director_->runWithScene(scene);
        cache_ = engine::TextureCache::getInstance();
        cache_->setScheduler(director_->getScheduler());
        director_->mainLoop(1.0f / 60.0f);  // the scene enters
    }
    ~Frame() {
        engine::TextureCache::destroyInstance();
        director_->setDrawContext(nullptr);
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    void run() { director_->mainLoop(1.0f / 60.0f); }
    engine::TextureCache* cache() const { return cache_; }

private:
    engine::Director* director_ = nullptr;
    engine::TextureCache* cache_ = nullptr;
    engine::SoftwareRenderer renderer_;
};

// Drops the sheets that arrived and asks for all of them in the background; `arrived` counts arrivals.
void askForSheetsAgain(engine::TextureCache* cache, const std::vector<std::string>& paths, long long& arrived) {
    cache->removeUnusedTextures();
    for (const std::string& path : paths)
        cache->addImageAsync(path, [&arrived](engine::Texture2D* texture) { arrived += texture != nullptr; });
}

void BM_IdleFrame(benchmark::State& state) {
    sheets();
    Frame frame(state.range(0) != 0);
    for (auto _ : state) frame.run();
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Frames run while loads are pending; once the 50 have arrived they are dropped and asked for again
// (outside the timing).
void BM_FrameWhile50SheetsLoad(benchmark::State& state) {
    const std::vector<std::string>& paths = sheets();
    Frame frame(state.range(0) != 0);
    engine::TextureCache* cache = frame.cache();
    long long arrived = 0;
    for (auto _ : state) {
        if (cache->getLoadingTextureCount() == 0) {
            state.PauseTiming();
            askForSheetsAgain(cache, paths, arrived);
            state.ResumeTiming();
        }
        frame.run();
    }
    state.counters["sheets_per_frame"] =
        benchmark::Counter(static_cast<double>(arrived) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameWhile50SheetsLoad)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The worst frame of a load: before each timed frame the loader has a decoded sheet waiting (the wait is
// not timed), so every frame turns one sheet into a texture while the loader decodes the next.
void BM_FrameTakingUpASheet(benchmark::State& state) {
    const std::vector<std::string>& paths = sheets();
    Frame frame(state.range(0) != 0);
    engine::TextureCache* cache = frame.cache();
    long long arrived = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (cache->getLoadingTextureCount() == 0) askForSheetsAgain(cache, paths, arrived);
        cache->waitForLoadedImage(std::chrono::seconds(10));
        state.ResumeTiming();
        frame.run();
    }
    state.counters["sheets_per_frame"] =
        benchmark::Counter(static_cast<double>(arrived) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FrameTakingUpASheet)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
