// The hue shift of a 2048 x 2048 sprite-like sheet beside libpng decoding the same sheet, measured in one
// loop, so the counter x_libpng is the ratio of one run; and the literal per-pixel rule for scale.
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <vector>

#include "src/engine_ext/HueShift.h"
#include "tests/engine_ext/LiteralHueShift.h"

namespace {

// The side must stay a multiple of the cell so that the grid covers the sheet: 2048 / 128 = 16
// cells each way.
constexpr int kSide = 2048;
constexpr int kCell = 128;
// Both benchmarks shift by this same amount, so their times can be compared.
constexpr int kHue = 120;

// A sheet as sprite packers lay them out: a 16 x 16 grid of creatures on transparency, each a body in
// one of a few base colours with four flat shading bands, a dark outline, a smooth highlight, and soft
// (partly transparent) edges.
std::vector<unsigned char> SpriteSheet() {
    // Starting from zeros makes every pixel the loop skips fully transparent.
    std::vector<unsigned char> rgba(size_t(kSide) * kSide * 4, 0);
    const unsigned char palette[6][3] = {{180, 60, 40},  {60, 140, 70},  {70, 90, 170},
                                         {200, 170, 60}, {140, 80, 150}, {120, 100, 80}};
    uint32_t seed = 7;
    for (int cy = 0; cy < kSide / kCell; ++cy) {
        for (int cx = 0; cx < kSide / kCell; ++cx) {
            // A linear congruential step on unsigned values, where wrapping is well defined. The
            // fixed seed gives the same sheet each run, and the palette index comes from higher
            // bits because the low bits of such a generator repeat quickly.
            seed = seed * 1103515245u + 12345u;
            const unsigned char* base = palette[(seed >> 16) % 6];
            // The radii stay within 30 to 59 and 40 to 59, below half a cell (64), so no body
            // crosses into its neighbour.
            const float rx = 30.0f + float((seed >> 8) % 30), ry = 40.0f + float((seed >> 4) % 20);
            for (int y = 0; y < kCell; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    // Offsets are scaled by the radii, so d is 0 at the centre and 1 on the edge
                    // of the ellipse.
                    const float dx = (x - kCell / 2) / rx, dy = (y - kCell / 2) / ry;
                    const float d = std::sqrt(dx * dx + dy * dy);
                    if (d >= 1.0f) continue;
                    unsigned char* px = &rgba[(size_t(cy * kCell + y) * kSide + size_t(cx * kCell + x)) * 4];
                    // The brightness drops by 0.2 for each diagonal step: dx + dy = -1 gives
                    // floor(0.75) = 0 and shade 1.0, while the centre gives floor(2.25) = 2 and
                    // shade 0.6.
                    float shade = 1.0f - 0.2f * std::floor((dx + dy + 1.5f) * 1.5f);  // flat bands
                    const float highlight =
                        std::fmax(0.0f, 0.5f - std::sqrt((dx + 0.4f) * (dx + 0.4f) + (dy + 0.4f) * (dy + 0.4f)));
                    if (d > 0.92f) shade = 0.25f;  // outline
                    for (int c = 0; c < 3; ++c)
                        px[c] = static_cast<unsigned char>(std::fmin(255.0f, base[c] * shade + 255.0f * highlight));
                    // Alpha falls from 255 at d = 0.97 towards 0 at the edge; at d = 0.985 it is
                    // about 127.
                    px[3] = d > 0.97f ? static_cast<unsigned char>(255.0f * (1.0f - d) / 0.03f) : 255;
                }
            }
        }
    }
    return rgba;
}

std::vector<unsigned char> EncodePng(const std::vector<unsigned char>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // With a null buffer libpng only reports the size needed. The second call fills the buffer and
    // updates the size to the bytes written, to which the vector is then cut.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot size the PNG");
    std::vector<unsigned char> png(size);
    if (!png_image_write_to_memory(&image, png.data(), &size, 0, rgba.data(), 0, nullptr))
        throw std::runtime_error("cannot write the PNG");
    png.resize(size);
    return png;
}

struct Sheet {
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> png;
};

// Built on the first call and shared by both benchmarks, so drawing and encoding the sheet happen
// once, outside the timed spans.
const Sheet& TheSheet() {
    static const Sheet sheet = [] {
        Sheet s;
        s.pixels = SpriteSheet();
        s.png = EncodePng(s.pixels);
        return s;
    }();
    return sheet;
}

void DecodePng(const std::vector<unsigned char>& png, std::vector<unsigned char>& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size())) throw std::runtime_error("bad PNG");
    // The format has to be set between the two read calls: the first fills in the image from the
    // header, and both the buffer size and the conversion to four channels follow from this field.
    image.format = PNG_FORMAT_RGBA;
    out.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr)) throw std::runtime_error("bad PNG");
}

void BM_HueShiftSheet(benchmark::State& state) {
    const Sheet& sheet = TheSheet();
    std::vector<unsigned char> decoded, work;
    double ours = 0, anchor = 0;
    for (auto _ : state) {
        // The shift works in place, so the original pixels are restored each pass, before the
        // clock starts.
        work = sheet.pixels;
        const auto start = std::chrono::steady_clock::now();
        HueShiftPixels(work.data(), work.size() / 4, kHue);
        const auto middle = std::chrono::steady_clock::now();
        DecodePng(sheet.png, decoded);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        benchmark::DoNotOptimize(decoded.data());
        ours += std::chrono::duration<double>(middle - start).count();
        anchor += std::chrono::duration<double>(end - middle).count();
        state.SetIterationTime(std::chrono::duration<double>(middle - start).count());
    }
    state.counters["hue_ms"] = ours * 1e3 / static_cast<double>(state.iterations());
    state.counters["libpng_ms"] = anchor * 1e3 / static_cast<double>(state.iterations());
    state.counters["x_libpng"] = anchor > 0 ? ours / anchor : 0;
}

// The rule applied literally to every pixel, for scale (no goal).
void BM_HueShiftSheetLiteral(benchmark::State& state) {
    const Sheet& sheet = TheSheet();
    std::vector<unsigned char> work;
    for (auto _ : state) {
        work = sheet.pixels;
        const auto start = std::chrono::steady_clock::now();
        for (size_t i = 0; i < work.size(); i += 4) {
            // The alpha is passed in but not written back, so it stays as it was in the sheet.
            const literal_hue::Rgba out = literal_hue::shift({work[i], work[i + 1], work[i + 2], work[i + 3]}, kHue);
            work[i] = out.r;
            work[i + 1] = out.g;
            work[i + 2] = out.b;
        }
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    }
}

BENCHMARK(BM_HueShiftSheet)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HueShiftSheetLiteral)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
