// 2000 textured 64x64 sprites with alpha on a 1280x720 frame: the software backend rendering a draw
// list against SDL2's software renderer (SDL_CreateSoftwareRenderer on a surface, SDL_RenderCopy of the
// same sprites). Both draw the same picture; the side-by-side benchmark times both in one run, reports
// the ratio ours/SDL and how far the pictures differ.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/textures/Texture2D.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSide = 64;
constexpr int kSprites = 2000;
// The largest difference of one colour channel allowed between the two pictures. SDL blends with
// (s - d) * a >> 8, a little short of a / 255, and the error grows with each of the about nine layers
// of sprites over a pixel; the surface's alpha is not compared (SDL's own drifts below 255 the same way).
constexpr int kTolerance = 12;

// A soft-edged disc with a colour ramp: alpha from 0 at the rim to 230 inside.
engine::Image spritePicture() {
    engine::Image image(kSide, kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const float dx = x + 0.5f - kSide / 2.0f, dy = y + 0.5f - kSide / 2.0f;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float edge = std::min(1.0f, std::max(0.0f, (kSide / 2.0f - r) / 6.0f));
            image.setPixel(
                x, y,
                engine::Color4B(static_cast<unsigned char>(60 + x * 3), static_cast<unsigned char>(40 + y * 3),
                                static_cast<unsigned char>(200 - x - y), static_cast<unsigned char>(230 * edge)));
        }
    }
    return image;
}

struct Placement {
    int x;
    int y;  // top-left corner, pixels from the top
};

std::vector<Placement> placements() {
    std::vector<Placement> out;
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 8) & 0xFFFFu;
    };
    for (int i = 0; i < kSprites; ++i) {
        const int x = static_cast<int>(next() % (kWidth + kSide)) - kSide / 2;
        const int y = static_cast<int>(next() % (kHeight + kSide)) - kSide / 2;
        out.push_back({x, y});
    }
    return out;
}

// Ours: a draw list of the sprites (drawing space y up, one unit a pixel) and the software backend.
struct OurFrame {
    engine::Texture2D* texture;
    engine::DrawList list;
    engine::SoftwareRenderer renderer;
    explicit OurFrame(const std::vector<Placement>& sprites) {
        texture = engine::Texture2D::createWithImage(spritePicture());
        texture->retain();
        engine::AutoreleasePool::getCurrent().clear();
        renderer.configure(kWidth, kHeight, 1.0f, 1.0f, 0.0f, 0.0f);
        renderer.setClearColor(engine::Color4B(0, 0, 0, 255));
        const engine::Color4B white(255, 255, 255, 255);
        list.beginFrame();
        for (const Placement& p : sprites) {
            const float left = static_cast<float>(p.x), right = left + kSide;
            const float top = static_cast<float>(kHeight - p.y), bottom = top - kSide;
            const engine::Vertex quad[4] = {{engine::Vec2(left, bottom), white, 0, 1},
                                            {engine::Vec2(right, bottom), white, 1, 1},
                                            {engine::Vec2(left, top), white, 0, 0},
                                            {engine::Vec2(right, top), white, 1, 0}};
            list.drawQuad(texture, quad, engine::AffineTransform::identity(), engine::kBlendPremultiplied,
                          engine::Sampling::Linear);
        }
    }
    ~OurFrame() { texture->release(); }
    void draw() { renderer.render(list); }
};

// The anchor: SDL's software renderer on an RGBA surface, the texture with straight alpha, blended.
struct SdlFrame {
    SDL_Surface* target = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    std::vector<SDL_Rect> rects;
    explicit SdlFrame(const std::vector<Placement>& sprites) {
        target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
        engine::Image picture = spritePicture();
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(picture.getData().data(), kSide, kSide, 32, kSide * 4,
                                                                 SDL_PIXELFORMAT_ABGR8888);
        if (renderer && source) {
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(source, SDL_PIXELFORMAT_ARGB8888, 0);
            texture = converted ? SDL_CreateTextureFromSurface(renderer, converted) : nullptr;
            SDL_FreeSurface(converted);
        }
        SDL_FreeSurface(source);
        if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        for (const Placement& p : sprites) rects.push_back(SDL_Rect{p.x, p.y, kSide, kSide});
    }
    ~SdlFrame() {
        if (texture) SDL_DestroyTexture(texture);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (target) SDL_FreeSurface(target);
    }
    bool ok() const { return texture != nullptr; }
    void draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const SDL_Rect& rect : rects) SDL_RenderCopy(renderer, texture, nullptr, &rect);
        SDL_RenderFlush(renderer);
    }
    // The surface's pixels as RGBA.
    engine::Image picture() const {
        engine::Image image(kWidth, kHeight);
        SDL_ConvertPixels(kWidth, kHeight, SDL_PIXELFORMAT_ARGB8888, target->pixels, target->pitch,
                          SDL_PIXELFORMAT_ABGR8888, image.getData().data(), kWidth * 4);
        return image;
    }
};

struct Difference {
    int largest = 0;
    double mean = 0.0;
    long long over = 0;  // colour channels differing by more than kTolerance
};

Difference compareColours(const engine::Image& a, const engine::Image& b) {
    Difference out;
    long long total = 0;
    const std::vector<unsigned char>& x = a.getData();
    const std::vector<unsigned char>& y = b.getData();
    for (size_t i = 0; i < x.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            const int d = std::abs(int(x[i + c]) - int(y[i + c]));
            out.largest = std::max(out.largest, d);
            total += d;
            if (d > kTolerance) ++out.over;
        }
    }
    out.mean = x.empty() ? 0.0 : double(total) / double(x.size() / 4 * 3);
    return out;
}

void BM_SoftwareBackendSprites(benchmark::State& state) {
    OurFrame ours(placements());
    for (auto _ : state) {
        ours.draw();
        benchmark::DoNotOptimize(ours.renderer.getImage().getData().data());
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SoftwareBackendSprites)->Unit(benchmark::kMillisecond);

void BM_SdlSoftwareRendererSprites(benchmark::State& state) {
    SdlFrame sdl(placements());
    if (!sdl.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    for (auto _ : state) {
        sdl.draw();
        benchmark::DoNotOptimize(sdl.target->pixels);
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SdlSoftwareRendererSprites)->Unit(benchmark::kMillisecond);

// Both in one loop, alternating, each timed on its own: ours_ms, sdl_ms, x_sdl = ours / SDL; and how
// far the two pictures are apart in their colour channels (largest and mean difference, channels over
// the tolerance, which should be 0).
void BM_SpritesSideBySide(benchmark::State& state) {
    const std::vector<Placement> sprites = placements();
    OurFrame ours(sprites);
    SdlFrame sdl(sprites);
    if (!sdl.ok()) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0.0, sdlSeconds = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.draw();
        const auto t1 = Clock::now();
        sdl.draw();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        sdlSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = oursSeconds / n * 1e3;
    state.counters["sdl_ms"] = sdlSeconds / n * 1e3;
    state.counters["x_sdl"] = sdlSeconds > 0.0 ? oursSeconds / sdlSeconds : 0.0;
    const Difference difference = compareColours(ours.renderer.getImage(), sdl.picture());
    state.counters["max_diff"] = difference.largest;
    state.counters["mean_diff"] = difference.mean;
    state.counters["over_tolerance"] = static_cast<double>(difference.over);
    state.counters["tolerance"] = kTolerance;
}
BENCHMARK(BM_SpritesSideBySide)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
