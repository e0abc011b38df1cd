#include <ft2build.h>
#include FT_FREETYPE_H

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontCache.h"
#include "engine/label/LabelTTF.h"
#include "engine/render/DrawList.h"

namespace {

constexpr float kFontSize = 18.0f;
constexpr size_t kGlyphs = 2000;

std::string fontPath() {
    return std::string(BRAMBLE_SOURCE_DIR) + "/demo/world/fonts/DejaVuSans.ttf";
}

// 2000 characters of chat-like text: words of letters and digits between spaces and punctuation.
std::string longText(size_t shift) {
    static const std::string words =
        "Warrior 1204 hits the Forest Wolf for 87 damage; HP 3051/4000, MP 220/310. Quest: bring 12 pelts. ";
    std::string text;
    while (text.size() < kGlyphs) text += words[(text.size() + shift) % words.size()];
    return text;
}

// One frame of our label: new text of the same glyphs (so the whole layout runs), then its quads
// built and recorded into the draw list. After the first frame every glyph comes from the cache.
class LabelFrame {
public:
    LabelFrame() {
        engine::FontCache::getInstance()->setDefaultFontFile(fontPath());
        label_ = engine::LabelTTF::create(longText(0), fontPath(), kFontSize, engine::Size(640, 0));
        label_->retain();
        texts_ = {longText(0), longText(1)};
        run();  // the first frame renders and packs the glyphs
        firstPage_ = label_->getFontAtlas()->getPageTexture(0);
    }
    ~LabelFrame() {
        label_->release();
        engine::AutoreleasePool::getCurrent().clear();
        engine::FontCache::destroyInstance();
    }
    void run() {
        label_->setString(texts_[frame_++ & 1]);
        list_.beginFrame();
        label_->visit(&list_, engine::AffineTransform::identity());
        list_.endFrame();
        benchmark::DoNotOptimize(list_.getTriangleCount());
    }
    bool pageKept() { return label_->getFontAtlas()->getPageTexture(0) == firstPage_; }
    size_t triangles() const { return list_.getTriangleCount(); }

private:
    engine::LabelTTF* label_ = nullptr;
    std::vector<std::string> texts_;
    size_t frame_ = 0;
    engine::DrawList list_;
    const engine::Texture2D* firstPage_ = nullptr;
};

// The anchor: FreeType alone loading and rendering each glyph of the same text at the same size.
class FreeTypeFrame {
public:
    FreeTypeFrame() {
        engine::FileUtils::readWholeFile(fontPath(), bytes_);
        FT_Init_FreeType(&library_);
        FT_New_Memory_Face(library_, bytes_.data(), static_cast<FT_Long>(bytes_.size()), 0, &face_);
        FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(kFontSize));
        const std::string text = longText(0);
        for (unsigned char c : text) indices_.push_back(FT_Get_Char_Index(face_, c));
    }
    ~FreeTypeFrame() {
        FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    void run() {
        long covered = 0;
        for (FT_UInt index : indices_) {
            if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) continue;
            if (FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) continue;
            covered += face_->glyph->bitmap.rows;
        }
        benchmark::DoNotOptimize(covered);
    }

private:
    std::vector<unsigned char> bytes_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::vector<FT_UInt> indices_;
};

void BM_LabelLayoutAndDraw2000Glyphs(benchmark::State& state) {
    LabelFrame frame;
    for (auto _ : state) frame.run();
    state.counters["triangles"] = static_cast<double>(frame.triangles());
    state.counters["atlas_page_kept"] = frame.pageKept() ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kGlyphs));
}
BENCHMARK(BM_LabelLayoutAndDraw2000Glyphs)->Unit(benchmark::kMicrosecond);

// The first frame, with nothing cached: every glyph rendered by FreeType, packed into the atlas, and the
// page texture made, besides the layout and the quads.
void BM_LabelFirstFrame2000Glyphs(benchmark::State& state) {
    engine::DrawList list;
    const std::string text = longText(0);
    for (auto _ : state) {
        engine::FontCache::getInstance()->setDefaultFontFile(fontPath());
        engine::LabelTTF* label = engine::LabelTTF::create(text, fontPath(), kFontSize, engine::Size(640, 0));
        list.beginFrame();
        label->visit(&list, engine::AffineTransform::identity());
        list.endFrame();
        benchmark::DoNotOptimize(list.getTriangleCount());
        state.PauseTiming();
        engine::AutoreleasePool::getCurrent().clear();
        engine::FontCache::destroyInstance();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kGlyphs));
}
BENCHMARK(BM_LabelFirstFrame2000Glyphs)->Unit(benchmark::kMicrosecond);

void BM_FreeTypeRender2000Glyphs(benchmark::State& state) {
    FreeTypeFrame frame;
    for (auto _ : state) frame.run();
    state.SetItemsProcessed(state.iterations() * static_cast<long>(kGlyphs));
}
BENCHMARK(BM_FreeTypeRender2000Glyphs)->Unit(benchmark::kMicrosecond);

// Both in turn, each iteration timing one frame of ours and one of the anchor; the counters give the
// mean of each and ours / anchor (the goal: at most 1.5).
void BM_LabelAgainstFreeType(benchmark::State& state) {
    LabelFrame ours;
    FreeTypeFrame anchor;
    using Clock = std::chrono::steady_clock;
    double oursSeconds = 0, anchorSeconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        ours.run();
        const auto t1 = Clock::now();
        anchor.run();
        const auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        anchorSeconds += std::chrono::duration<double>(t2 - t1).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = oursSeconds / n * 1e6;
    state.counters["anchor_us"] = anchorSeconds / n * 1e6;
    state.counters["ratio"] = anchorSeconds > 0 ? oursSeconds / anchorSeconds : 0;
}
BENCHMARK(BM_LabelAgainstFreeType)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
