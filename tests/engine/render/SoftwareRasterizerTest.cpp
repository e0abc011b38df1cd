/*
 * Tests the software rasterizer, which fills triangles and axis-aligned quads into a premultiplied
 * RGBA byte buffer. Canvas owns such a buffer as an Image and draws shapes into it, while the
 * texel structs own source pixels together with the view the rasterizer reads. Broad visual
 * behaviour is compared with stored pictures. Exact rules, such as blending numbers, shared edges,
 * clipping and refused input, are checked on pixel values or raw bytes. Pixel centres lie at half
 * coordinates and y grows downwards, which many of the chosen coordinates rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/SoftwareRasterizer.h"
#include "tests/engine/support/GoldenImage.h"

namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4B;
using engine::RasterTexels;
using engine::RasterVertex;
using engine::Sampling;

// Used for the stored pictures only, whose turned shapes come from floating-point sines and
// cosines. Tests of exact rules do not use it.
constexpr int kGoldenTolerance = 2;

// The default opaque white leaves texels unchanged when they are multiplied by the vertex colour,
// so textured shapes can omit it.
RasterVertex corner(float x, float y, const Color4B& color = Color4B(255, 255, 255, 255), float u = 0, float v = 0) {
    RasterVertex r;
    r.x = x;
    r.y = y;
    r.color = color;
    r.u = u;
    r.v = v;
    return r;
}

// A premultiplied target that is an Image, so it can be compared and written as it stands.
struct Canvas {
    engine::Image image;
    Canvas(int width, int height, const Color4B& fill) : image(width, height, fill) {}
    // Each call makes a new rasterizer over the same pixels, so a test may mix its own rasterizer
    // with rect and quad. It holds a raw pointer into the image, which must therefore outlive it
    // and keep its buffer.
    engine::SoftwareRasterizer rasterizer() {
        return engine::SoftwareRasterizer(
            engine::RasterTarget{image.getData().data(), image.getWidth(), image.getHeight()});
    }
    // Two triangles over the axis-aligned rectangle (x0, y0)-(x1, y1), texture coordinates 0..1.
    void rect(float x0, float y0, float x1, float y1, const RasterTexels* texels, const BlendFunc& blend,
              Sampling sampling, const Color4B& color = Color4B(255, 255, 255, 255)) {
        // u grows with x and v grows with y, so the first texel row lands at the top of the
        // rectangle.
        quad(corner(x0, y0, color, 0, 0), corner(x1, y0, color, 1, 0), corner(x0, y1, color, 0, 1),
             corner(x1, y1, color, 1, 1), texels, blend, sampling);
    }
    // Top-left, top-right, bottom-left, bottom-right.
    void quad(const RasterVertex& tl, const RasterVertex& tr, const RasterVertex& bl, const RasterVertex& br,
              const RasterTexels* texels, const BlendFunc& blend, Sampling sampling) {
        engine::SoftwareRasterizer r = rasterizer();
        // Both triangles use the diagonal from bottom-left to top-right. Pixels on it must belong
        // to just one of them, or a half-transparent quad would show a line of doubled colour.
        r.fillTriangle(bl, br, tr, texels, blend, sampling);
        r.fillTriangle(bl, tr, tl, texels, blend, sampling);
    }
    Color4B at(int x, int y) const { return image.getPixel(x, y); }
};

// Premultiplied RGBA8888 texels kept alive with their view.
struct Texels8888 {
    // The view points into this vector's heap buffer. Moving the struct keeps that buffer, but a
    // copy's view would still point at the source's bytes, so pass it by reference.
    std::vector<unsigned char> bytes;
    RasterTexels view;
    Texels8888(int width, int height, const std::vector<Color4B>& straight) : bytes(straight.size() * 4) {
        for (size_t i = 0; i < straight.size(); ++i) {
            const Color4B& c = straight[i];
            // Adding 127 before dividing by 255 rounds to the nearest value: 200 at alpha 128
            // gives (25600 + 127) / 255 = 100. The product is computed as int, so it cannot
            // overflow a byte.
            bytes[i * 4 + 0] = static_cast<unsigned char>((c.r * c.a + 127) / 255);
            bytes[i * 4 + 1] = static_cast<unsigned char>((c.g * c.a + 127) / 255);
            bytes[i * 4 + 2] = static_cast<unsigned char>((c.b * c.a + 127) / 255);
            bytes[i * 4 + 3] = c.a;
        }
        view.data = bytes.data();
        view.width = width;
        view.height = height;
        // The stride counts bytes, not texels: four per texel here and two in the 4444 struct
        // below.
        view.stride = width * 4;
    }
};

struct Texels4444 {
    std::vector<std::uint16_t> texels;
    RasterTexels view;
    Texels4444(int width, int height, std::vector<std::uint16_t> values) : texels(std::move(values)) {
        // The pointer is taken from the member, after the move has filled it; the parameter no
        // longer holds the values by then.
        view.data = reinterpret_cast<const unsigned char*>(texels.data());
        view.width = width;
        view.height = height;
        view.stride = width * 2;
        view.rgba4444 = true;
    }
};

// 4x4 opaque texels, each its own colour.
Texels8888 colourful() {
    // Red steps through 0, 85, 170, 255 along x and green does the same along y. Blue falls from
    // 255 to 255 - 120 - 60 = 75, so it never wraps, and full alpha makes the premultiplied bytes
    // equal to these colours.
    std::vector<Color4B> t;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            t.push_back(Color4B(static_cast<unsigned char>(x * 85), static_cast<unsigned char>(y * 85),
                                static_cast<unsigned char>(255 - x * 40 - y * 20), 255));
    return Texels8888(4, 4, t);
}

// Reports a mismatch without ending the test, so a loop over several pictures still compares the
// remaining ones.
void expectGolden(const engine::Image& image, const char* name) {
    test_support::PictureComparison result =
        test_support::compareWithGolden(image, "engine/render", name, kGoldenTolerance);
    EXPECT_TRUE(result.matches) << name << ": " << result.message;
}

TEST(SoftwareRasterizerTest, CoverageAndVertexColours) {
    Canvas canvas(64, 64, Color4B(40, 40, 40, 255));
    engine::SoftwareRasterizer r = canvas.rasterizer();
    // A triangle with a colour at each corner, drawn clockwise; the same shape counter-clockwise below.
    r.fillTriangle(corner(4, 4, Color4B(255, 0, 0, 255)), corner(40, 8, Color4B(0, 255, 0, 255)),
                   corner(10, 36, Color4B(0, 0, 255, 255)), nullptr, engine::kBlendStraight, Sampling::Nearest);
    // The third corner has alpha 128 and the others 255, so alpha has to be interpolated along
    // with the colours.
    r.fillTriangle(corner(44, 60, Color4B(255, 255, 0, 255)), corner(60, 40, Color4B(0, 255, 255, 255)),
                   corner(34, 38, Color4B(255, 0, 255, 128)), nullptr, engine::kBlendStraight, Sampling::Nearest);
    // A thin sliver and a half-transparent square turned by 30 degrees.
    r.fillTriangle(corner(2, 62), corner(62, 50.5f), corner(62, 51.5f), nullptr, engine::kBlendStraight,
                   Sampling::Nearest);
    // 0.5235988 is 30 degrees in radians, and 10 is half the side of the square. Each corner (±10,
    // ±10) is turned and then moved to (48, 18): the top-left one has c = 8.66 and s = 5, and
    // lands at (44.34, 4.34).
    const float c = std::cos(0.5235988f) * 10, s = std::sin(0.5235988f) * 10;
    const Color4B amber(255, 160, 0, 160);
    canvas.quad(corner(48 - c + s, 18 - s - c, amber), corner(48 + c + s, 18 + s - c, amber),
                corner(48 - c - s, 18 - s + c, amber), corner(48 + c - s, 18 + s + c, amber), nullptr,
                engine::kBlendStraight, Sampling::Nearest);
    expectGolden(canvas.image, "coverage_colours");
}

TEST(SoftwareRasterizerTest, NearestAndLinearSampling) {
    const Texels8888 texels = colourful();
    for (Sampling sampling : {Sampling::Nearest, Sampling::Linear}) {
        // A fresh canvas for each sampling, because each one has its own stored picture.
        Canvas canvas(80, 40, Color4B(0, 0, 0, 255));
        // Magnified eight times, then turned by 20 degrees at 7x.
        canvas.rect(4, 4, 36, 36, &texels.view, engine::kBlendPremultiplied, sampling);
        // 0.3490659 is 20 degrees. With a half side of 14 the turned square reaches about 17.9
        // pixels from (58, 20), so it spans x 40 to 76 and y 2 to 38: inside the canvas and clear
        // of the upright copy that ends at 36.
        const float c = std::cos(0.3490659f) * 14, s = std::sin(0.3490659f) * 14;
        canvas.quad(corner(58 - c + s, 20 - s - c, Color4B(255, 255, 255, 255), 0, 0),
                    corner(58 + c + s, 20 + s - c, Color4B(255, 255, 255, 255), 1, 0),
                    corner(58 - c - s, 20 - s + c, Color4B(255, 255, 255, 255), 0, 1),
                    corner(58 + c - s, 20 + s + c, Color4B(255, 255, 255, 255), 1, 1), &texels.view,
                    engine::kBlendPremultiplied, sampling);
        expectGolden(canvas.image, sampling == Sampling::Nearest ? "sampling_nearest" : "sampling_linear");
    }
}

TEST(SoftwareRasterizerTest, EachBlendFunc) {
    // Over a background running from black at the top to white at the bottom, with a blue band, one
    // strip per blend of a half-transparent orange.
    const BlendFunc funcs[] = {
        engine::kBlendPremultiplied,
        engine::kBlendStraight,
        engine::kBlendAdditive,
        {BlendFactor::DstColor, BlendFactor::Zero},
        {BlendFactor::OneMinusDstColor, BlendFactor::One},
        {BlendFactor::Zero, BlendFactor::OneMinusSrcColor},
        {BlendFactor::DstAlpha, BlendFactor::OneMinusSrcAlpha},
        {BlendFactor::One, BlendFactor::One},
    };
    // Ten pixels of width for each of the eight blends; another entry in the list needs a wider
    // canvas.
    Canvas canvas(8 * 10, 48, Color4B(0, 0, 0, 255));
    // One and Zero replace the target, so the gradient does not depend on the fill colour. Being
    // opaque, it gives the blends that read the target's alpha a value of 255.
    canvas.quad(corner(0, 0, Color4B(0, 0, 0, 255)), corner(80, 0, Color4B(0, 0, 0, 255)),
                corner(0, 48, Color4B(255, 255, 255, 255)), corner(80, 48, Color4B(255, 255, 255, 255)), nullptr,
                {BlendFactor::One, BlendFactor::Zero}, Sampling::Nearest);
    canvas.rect(0, 20, 80, 28, nullptr, engine::kBlendStraight, Sampling::Nearest, Color4B(30, 60, 220, 255));
    // Strips are 8 wide and start 10 apart: 1 to 9, 11 to 19, up to 71 to 79. The gaps, and the
    // two rows left free at the top and bottom, keep the background visible beside each result.
    float x = 1;
    for (const BlendFunc& blend : funcs) {
        canvas.rect(x, 2, x + 8, 46, nullptr, blend, Sampling::Nearest, Color4B(255, 140, 0, 160));
        x += 10;
    }
    expectGolden(canvas.image, "blend_funcs");
}

TEST(SoftwareRasterizerTest, Rgba4444Texels) {
    // 4x2 texels with alpha: opaque red, half green, quarter blue, clear; white, grey at 60%, black, a
    // premultiplied yellow at 73%.
    const Texels4444 texels(4, 2, {0xF00F, 0x0808, 0x0044, 0x0000, 0xFFFF, 0x5559, 0x000F, 0xBB0B});
    Canvas canvas(64, 32, Color4B(200, 200, 200, 255));
    // Builds a checkerboard of 8-pixel squares by starting every second row 8 pixels further
    // right. Two greys behind the texels make partial alpha visible.
    for (int y = 0; y < 32; y += 8)
        for (int x = (y / 8) % 2 * 8; x < 64; x += 16)
            canvas.rect(float(x), float(y), float(x + 8), float(y + 8), nullptr, engine::kBlendStraight,
                        Sampling::Nearest, Color4B(90, 90, 90, 255));
    // The same texels side by side at eight times their size, nearest on the left and linear on
    // the right.
    canvas.rect(0, 0, 32, 16, &texels.view, engine::kBlendPremultiplied, Sampling::Nearest);
    canvas.rect(32, 0, 64, 16, &texels.view, engine::kBlendPremultiplied, Sampling::Linear);
    // Tinted half-transparent cyan.
    canvas.rect(8, 18, 56, 30, &texels.view, engine::kBlendPremultiplied, Sampling::Linear, Color4B(0, 255, 255, 200));
    expectGolden(canvas.image, "rgba4444");

    // Each nibble widens to a byte by repeating it.
    Canvas one(1, 1, Color4B(0, 0, 0, 0));
    const Texels4444 single(1, 1, {0xF84C});
    // The replacing blend and white vertices write the widened texel itself, with nothing from the
    // target mixed in.
    one.rect(0, 0, 1, 1, &single.view, {BlendFactor::One, BlendFactor::Zero}, Sampling::Nearest);
    // Repeating a nibble equals multiplying by 17: F gives 255, 8 gives 136, 4 gives 68 and C
    // gives 204.
    EXPECT_EQ(one.at(0, 0), Color4B(255, 136, 68, 204));
}

TEST(SoftwareRasterizerTest, ClipsToTheTarget) {
    const Texels8888 texels = colourful();
    Canvas canvas(48, 48, Color4B(20, 30, 40, 255));
    engine::SoftwareRasterizer r = canvas.rasterizer();
    // Across each edge, across a corner, and two with corners millions of pixels away.
    r.fillTriangle(corner(-20, 5, Color4B(255, 0, 0, 255)), corner(12, 10, Color4B(255, 0, 0, 255)),
                   corner(-5, 20, Color4B(255, 255, 0, 255)), nullptr, engine::kBlendStraight, Sampling::Nearest);
    // The corners keep the default texture coordinate (0, 0), so this triangle shows a single
    // texel's colour across the top and right edges.
    r.fillTriangle(corner(40, -10), corner(60, 30), corner(30, 14), &texels.view, engine::kBlendPremultiplied,
                   Sampling::Nearest);
    // Only 18 of 30 columns and 8 of 30 rows lie on the canvas. The visible part must still show
    // the texture's upper left at its unclipped scale, not the whole texture squeezed in.
    canvas.rect(30, 40, 60, 70, &texels.view, engine::kBlendPremultiplied, Sampling::Linear);
    r.fillTriangle(corner(-3e6f, 24, Color4B(0, 255, 0, 200)), corner(20, 30, Color4B(0, 255, 0, 200)),
                   corner(20, 36, Color4B(0, 255, 0, 200)), nullptr, engine::kBlendStraight, Sampling::Nearest);
    // Near 1e7 neighbouring floats are a whole pixel apart, yet the colour must still blend
    // properly in the small part that is visible.
    r.fillTriangle(corner(4, 44, Color4B(0, 120, 255, 255), 0, 0), corner(1e7f, 1e7f, Color4B(0, 120, 255, 255)),
                   corner(14, 47, Color4B(255, 255, 255, 255)), nullptr, engine::kBlendStraight, Sampling::Nearest);
    expectGolden(canvas.image, "clipping");
}

TEST(SoftwareRasterizerTest, NothingOutsideTheTargetIsWritten) {
    // The target sits between two guard areas in one allocation; geometry outside every side (and far
    // beyond it) leaves every byte as it was, geometry across the sides leaves the guards alone.
    const int width = 16, height = 12, guard = 4096;
    const Texels8888 texels = colourful();
    std::vector<unsigned char> memory(guard + width * height * 4 + guard);
    // A pattern that changes from byte to byte, so a stray write of one constant colour cannot
    // match it for long.
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<unsigned char>(i * 7 + 3);
    const std::vector<unsigned char> before = memory;
    engine::SoftwareRasterizer r(engine::RasterTarget{memory.data() + guard, width, height});
    // Each row is x, y for three corners. In the fifth, adding 1 to -1e9f changes nothing because
    // floats there are 64 apart, so its corners fall together into one point.
    const float outside[][6] = {
        {-10, 2, -0.51f, 2, -5, 10},     // left: the right corner ends short of the first centre
        {16.5f, 0, 30, 0, 16.5f, 12},    // right: starts on the last column's right edge
        {0, -9, 16, -9, 8, 0.5f},        // above: its tip reaches the first row's centre line only
        {0, 11.51f, 16, 11.51f, 8, 40},  // below: starts just past the last row's centre line
        {-1e9f, -1e9f, -1e9f + 1, -1e9f, -1e9f, -1e9f + 1},
        {-4e6f, -4e6f, -4e6f, 4e6f, -0.5f, 0},
        {100, -1e8f, 100, 1e8f, 1e8f, 0},
    };
    for (const auto& t : outside) {
        for (const BlendFunc& blend : {engine::kBlendPremultiplied, engine::kBlendAdditive}) {
            r.fillTriangle(corner(t[0], t[1], Color4B(255, 255, 255, 255), 0, 0),
                           corner(t[2], t[3], Color4B(255, 255, 255, 255), 1, 0),
                           corner(t[4], t[5], Color4B(255, 255, 255, 255), 0, 1), &texels.view, blend,
                           Sampling::Linear);
        }
    }
    // Compares the target as well as both guards, since none of these triangles covers a pixel
    // centre.
    EXPECT_EQ(memory, before);

    const float across[][6] = {{-30, -30, 50, 6, -30, 50}, {-1e7f, 6, 1e7f, 5, 0, 1e7f}, {8, -5, 30, 20, -8, 30}};
    for (const auto& t : across) {
        r.fillTriangle(corner(t[0], t[1]), corner(t[2], t[3]), corner(t[4], t[5]), &texels.view,
                       engine::kBlendPremultiplied, Sampling::Nearest);
    }
    EXPECT_TRUE(std::equal(memory.begin(), memory.begin() + guard, before.begin()));
    EXPECT_TRUE(std::equal(memory.end() - guard, memory.end(), before.end() - guard));
    // Proves that the crossing triangles did draw something; otherwise the two guard checks would
    // pass for a rasterizer that does nothing.
    EXPECT_NE(memory, before);
}

TEST(SoftwareRasterizerTest, SharedEdgesAreDrawnExactlyOnce) {
    // Each triangle adds 1 to every channel it covers: a fan around an off-grid centre and a grid of
    // quads on odd coordinates must cover every inner pixel exactly once.
    const BlendFunc add{BlendFactor::One, BlendFactor::One};
    const Color4B one(1, 1, 1, 1);
    Canvas canvas(96, 64, Color4B(0, 0, 0, 0));
    engine::SoftwareRasterizer r = canvas.rasterizer();
    // The fan stays within x 5.4 to 57.4, left of the grid that starts at 64.5. The two shapes
    // never overlap, so a count above 1 can only come from a shared edge.
    const float cx = 31.37f, cy = 30.71f, radius = 26.0f;
    const int spokes = 13;
    std::vector<std::pair<float, float>> rim;
    for (int i = 0; i < spokes; ++i) {
        // The offset of 0.1 turns the fan so that its first spoke is not horizontal.
        const float angle = 6.2831853f * i / spokes + 0.1f;
        rim.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    for (int i = 0; i < spokes; ++i) {
        const auto& p = rim[i];
        // The modulo closes the fan: the last triangle ends at the first rim point and shares that
        // spoke with the first triangle.
        const auto& q = rim[(i + 1) % spokes];
        r.fillTriangle(corner(cx, cy, one), corner(p.first, p.second, one), corner(q.first, q.second, one), nullptr,
                       add, Sampling::Nearest);
    }
    // Quads from x 64.5 in steps of 5.25, y 3.5 in steps of 7.5; corners of a quad alternate diagonals.
    for (int gy = 0; gy < 7; ++gy) {
        for (int gx = 0; gx < 5; ++gx) {
            // Multiples of 0.25 are exact in float, so one quad's x1 equals its neighbour's x0 bit
            // for bit. Edges such as x = 64.5 and y = 18.5 pass straight through pixel centres,
            // where a tie must go to exactly one side.
            const float x0 = 64.5f + gx * 5.25f, x1 = x0 + 5.25f, y0 = 3.5f + gy * 7.5f, y1 = y0 + 7.5f;
            if ((gx + gy) % 2 == 0) {
                r.fillTriangle(corner(x0, y0, one), corner(x1, y0, one), corner(x1, y1, one), nullptr, add,
                               Sampling::Nearest);
                r.fillTriangle(corner(x0, y0, one), corner(x1, y1, one), corner(x0, y1, one), nullptr, add,
                               Sampling::Nearest);
            } else {
                r.fillTriangle(corner(x0, y0, one), corner(x1, y0, one), corner(x0, y1, one), nullptr, add,
                               Sampling::Nearest);
                r.fillTriangle(corner(x1, y0, one), corner(x1, y1, one), corner(x0, y1, one), nullptr, add,
                               Sampling::Nearest);
            }
        }
    }
    // A pixel well inside the fan's rim (its polygon is convex) or inside the grid counts 1.
    auto insideRim = [&](float px, float py, float margin) {
        // The cross product divided by the edge's length is the distance from the edge, positive
        // on the inner side because the rim runs in order of rising angle. Multiplying the margin
        // by the length avoids the division. A point must clear all edges of the convex rim.
        for (int i = 0; i < spokes; ++i) {
            const auto& p = rim[i];
            const auto& q = rim[(i + 1) % spokes];
            const float ex = q.first - p.first, ey = q.second - p.second;
            const float cross = ex * (py - p.second) - ey * (px - p.first);
            if (cross < margin * std::sqrt(ex * ex + ey * ey)) return false;
        }
        return true;
    };
    int twice = 0, holes = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 96; ++x) {
            const Color4B p = canvas.at(x, y);
            // Double coverage is wrong anywhere on the canvas, while a missing pixel counts only
            // where coverage is certain.
            if (p.r > 1) ++twice;
            const float px = x + 0.5f, py = y + 0.5f;
            // Centres within 0.01 of the rim, or exactly on the grid's outer border, are left out,
            // since which side owns them depends on the fill rule and on rounding.
            const bool mustCover = insideRim(px, py, 0.01f) || (px > 64.5f && px < 90.75f && py > 3.5f && py < 56);
            if (mustCover && p.r != 1) ++holes;
        }
    }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(holes, 0);
}

TEST(SoftwareRasterizerTest, BlendArithmetic) {
    struct Case {
        const char* what;
        BlendFunc blend;
        Color4B source;  // vertex colour, straight
        Color4B target;  // premultiplied
        Color4B expected;
    };
    // The named blends weight the vertex colour by its alpha: 255 at alpha 128 contributes 128.
    // Factor pairs use it as given, so "one plus one" adds 200 to 100 and stops at 255. "Straight
    // over clear" ends with alpha 128, not 64, so alpha is not weighted by itself. "Under" scales
    // by (255 - 100) / 255, about 0.61: 10 becomes 6, and 50 + 6 = 56.
    const Case cases[] = {
        {"premultiplied over", engine::kBlendPremultiplied, Color4B(255, 0, 0, 128), Color4B(0, 255, 0, 255),
         Color4B(128, 127, 0, 255)},
        {"straight over", engine::kBlendStraight, Color4B(255, 0, 0, 128), Color4B(0, 255, 0, 255),
         Color4B(128, 127, 0, 255)},
        {"straight over clear", engine::kBlendStraight, Color4B(255, 255, 255, 128), Color4B(0, 0, 0, 0),
         Color4B(128, 128, 128, 128)},
        {"additive", engine::kBlendAdditive, Color4B(200, 100, 50, 128), Color4B(100, 100, 100, 255),
         Color4B(200, 150, 125, 255)},
        {"one plus one",
         {BlendFactor::One, BlendFactor::One},
         Color4B(200, 100, 50, 128),
         Color4B(100, 100, 100, 100),
         Color4B(255, 200, 150, 228)},
        {"multiply",
         {BlendFactor::DstColor, BlendFactor::Zero},
         Color4B(128, 255, 0, 255),
         Color4B(200, 100, 50, 255),
         Color4B(100, 100, 0, 255)},
        {"multiply by source",
         {BlendFactor::Zero, BlendFactor::SrcColor},
         Color4B(128, 255, 0, 255),
         Color4B(200, 100, 50, 255),
         Color4B(100, 100, 0, 255)},
        {"under",
         {BlendFactor::OneMinusDstAlpha, BlendFactor::One},
         Color4B(10, 20, 30, 40),
         Color4B(50, 0, 0, 100),
         Color4B(56, 12, 18, 124)},
        {"replace",
         {BlendFactor::One, BlendFactor::Zero},
         Color4B(10, 20, 30, 40),
         Color4B(50, 60, 70, 80),
         Color4B(10, 20, 30, 40)},
        {"fully transparent straight", engine::kBlendStraight, Color4B(255, 255, 255, 0), Color4B(1, 2, 3, 4),
         Color4B(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading the middle of a 3x3 canvas keeps the result independent of how the rectangle's
        // borders are treated.
        Canvas canvas(3, 3, c.target);
        canvas.rect(0, 0, 3, 3, nullptr, c.blend, Sampling::Nearest, c.source);
        EXPECT_EQ(canvas.at(1, 1), c.expected);
    }
}

TEST(SoftwareRasterizerTest, SamplingBetweenTexelCentres) {
    // Black and white texels stretched over four pixels: nearest repeats them, linear mixes them and
    // clamps at the texture's edges.
    const Texels8888 texels(2, 1, {Color4B(0, 0, 0, 255), Color4B(255, 255, 255, 255)});
    // Four pixels cover two texels, so the pixel centres fall at 0.25, 0.75, 1.25 and 1.75 in
    // texels. Nearest takes the whole part: 0, 0, 1, 1. Linear measures from texel centres, half a
    // texel in: the second pixel is a quarter of the way to white, 63.75, and the third three
    // quarters, 191.25. The outer two lie beyond the centres and clamp.
    const int nearest[4] = {0, 0, 255, 255}, linear[4] = {0, 64, 191, 255};
    for (Sampling sampling : {Sampling::Nearest, Sampling::Linear}) {
        Canvas canvas(4, 1, Color4B(9, 9, 9, 255));
        canvas.rect(0, 0, 4, 1, &texels.view, engine::kBlendPremultiplied, sampling);
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(canvas.at(x, 0).r, (sampling == Sampling::Nearest ? nearest : linear)[x]) << x;
    }
    // One to one, linear sampling gives the texels themselves, even tinted.
    const Texels8888 pattern = colourful();
    Canvas canvas(6, 6, Color4B(0, 0, 0, 255));
    // Four pixels for four texels puts each pixel centre on a texel centre, so the neighbours get
    // no weight. The one-pixel border explains the + 1 when reading back.
    canvas.rect(1, 1, 5, 5, &pattern.view, engine::kBlendPremultiplied, Sampling::Linear, Color4B(255, 255, 255, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned char* t = &pattern.bytes[(y * 4 + x) * 4];
            EXPECT_EQ(canvas.at(x + 1, y + 1), Color4B(t[0], t[1], t[2], t[3])) << x << "," << y;
        }
}

TEST(SoftwareRasterizerTest, TheRectanglePassDrawsWhatItsTwoTrianglesDraw) {
    // Axis-aligned rectangles on and off the pixel grid, mirrored and turned texture coordinates,
    // gradients, both samplings and several blends: one pass over the rectangle covers exactly the
    // pixels of its two triangles, with their colours to within one step (the two triangles solve
    // their interpolation from different corners).
    const Texels8888 texels = colourful();
    const Color4B white(255, 255, 255, 255), tint(200, 120, 255, 180);
    struct Case {
        float x0, y0, x1, y1;
        float u0, v0, u1, v1;
        Color4B top, bottom;
    };
    // Colours differ only between top and bottom, and u and v each follow one axis. These are the
    // conditions under which fillQuad accepts a rectangle; the refusals at the end break them one
    // at a time.
    const Case cases[] = {
        {2, 3, 18, 19, 0, 0, 1, 1, white, white},             // one texel every 4 pixels
        {5, 5, 9, 9, 0, 0, 1, 1, white, white},               // one to one
        {4.5f, 2.25f, 8.5f, 6.25f, 0, 0, 1, 1, tint, tint},   // one to one between pixel centres
        {1.3f, 0.7f, 20.9f, 11.2f, 1, 0, 0, 1, white, tint},  // mirrored, a vertical gradient
        {-6, -3, 8, 30, 0.25f, 1, 0.75f, 0, tint, white},     // upside down, across the target's corner
        {17.5f, 10, 30, 22.5f, 0, 0, 1, 1, white, white},     // across the far corner
    };
    const BlendFunc blends[] = {engine::kBlendPremultiplied,
                                engine::kBlendStraight,
                                engine::kBlendAdditive,
                                {BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha}};
    for (const Case& c : cases) {
        for (const BlendFunc& blend : blends) {
            for (Sampling sampling : {Sampling::Nearest, Sampling::Linear}) {
                // A null source draws in the vertex colour alone. The cast gives both list entries
                // the same pointer type, which the braced list needs.
                for (const RasterTexels* source : {&texels.view, static_cast<const RasterTexels*>(nullptr)}) {
                    const RasterVertex tl = corner(c.x0, c.y0, c.top, c.u0, c.v0);
                    const RasterVertex tr = corner(c.x1, c.y0, c.top, c.u1, c.v0);
                    const RasterVertex bl = corner(c.x0, c.y1, c.bottom, c.u0, c.v1);
                    const RasterVertex br = corner(c.x1, c.y1, c.bottom, c.u1, c.v1);
                    Canvas once(24, 16, Color4B(30, 40, 50, 255));
                    Canvas twice(24, 16, Color4B(30, 40, 50, 255));
                    // fillQuad takes its corners in the order bottom-left, bottom-right,
                    // top-right, top-left and returns whether it drew. A false here would leave
                    // the canvas blank, so it ends the test before any comparison.
                    ASSERT_TRUE(once.rasterizer().fillQuad(bl, br, tr, tl, source, blend, sampling));
                    twice.rasterizer().fillTriangle(bl, br, tr, source, blend, sampling);
                    twice.rasterizer().fillTriangle(bl, tr, tl, source, blend, sampling);
                    const test_support::PictureComparison same =
                        test_support::comparePictures(once.image, twice.image, 1);
                    ASSERT_TRUE(same.matches) << c.x0 << "," << c.y0 << " " << (source ? "textured" : "solid")
                                              << " linear " << (sampling == Sampling::Linear) << ": " << same.message;
                }
            }
        }
        // Colours may differ by one step above, which could hide a missed pixel where the drawn
        // colour is close to the background. Adding 1 per covered pixel to a clear canvas and
        // comparing all bytes checks the coverage exactly.
        const BlendFunc count{BlendFactor::One, BlendFactor::One};
        const Color4B one(1, 1, 1, 1);
        Canvas once(24, 16, Color4B(0, 0, 0, 0));
        Canvas twice(24, 16, Color4B(0, 0, 0, 0));
        const RasterVertex tl = corner(c.x0, c.y0, one), tr = corner(c.x1, c.y0, one);
        const RasterVertex bl = corner(c.x0, c.y1, one), br = corner(c.x1, c.y1, one);
        ASSERT_TRUE(once.rasterizer().fillQuad(bl, br, tr, tl, nullptr, count, Sampling::Nearest));
        twice.rasterizer().fillTriangle(bl, br, tr, nullptr, count, Sampling::Nearest);
        twice.rasterizer().fillTriangle(bl, tr, tl, nullptr, count, Sampling::Nearest);
        EXPECT_EQ(once.image.getData(), twice.image.getData()) << c.x0 << "," << c.y0;
    }
    // Anything else is left to the triangles.
    Canvas canvas(8, 8, Color4B(0, 0, 0, 255));
    engine::SoftwareRasterizer r = canvas.rasterizer();
    // The upper edge runs from y = 0 to y = 1, so the shape is not axis-aligned.
    EXPECT_FALSE(r.fillQuad(corner(0, 0), corner(6, 1), corner(6, 6), corner(0, 6), nullptr, engine::kBlendStraight,
                            Sampling::Nearest));
    // u is 0 at the bottom-left but 0.5 at the top-left, so it changes along the left side instead
    // of with x alone.
    EXPECT_FALSE(r.fillQuad(corner(0, 6, white, 0, 1), corner(6, 6, white, 1, 1), corner(6, 0, white, 1, 0),
                            corner(0, 0, white, 0.5f, 0), &texels.view, engine::kBlendStraight, Sampling::Nearest));
    // The bottom-right corner differs from the bottom-left, so the colour changes sideways, while
    // the accepted rectangles change it only from top to bottom.
    EXPECT_FALSE(r.fillQuad(corner(0, 6, white), corner(6, 6, tint), corner(6, 0, white), corner(0, 0, white), nullptr,
                            engine::kBlendStraight, Sampling::Nearest));
    // A refusal must leave the pixels alone, so that a caller can draw the two triangles
    // afterwards without blending the shape twice.
    EXPECT_EQ(canvas.at(3, 3), Color4B(0, 0, 0, 255));
}

TEST(SoftwareRasterizerTest, DegenerateTrianglesDrawNothing) {
    Canvas canvas(8, 8, Color4B(1, 2, 3, 4));
    const engine::Image before = canvas.image;
    engine::SoftwareRasterizer r = canvas.rasterizer();
    const float nan = std::nanf(""), inf = INFINITY;
    // In order: three points on one line, three equal points, a NaN, two infinities, and a real
    // triangle only 0.001 wide near (1, 1), which misses the pixel centres at 0.5 and 1.5.
    const float bad[][6] = {{1, 1, 7, 7, 4, 4},   {2, 2, 2, 2, 2, 2},    {nan, 1, 7, 1, 4, 7},
                            {0, 0, inf, 0, 0, 8}, {0, 0, 8, -inf, 0, 8}, {1, 1, 1.001f, 1, 1, 1.001f}};
    for (const auto& t : bad) {
        r.fillTriangle(corner(t[0], t[1]), corner(t[2], t[3]), corner(t[4], t[5]), nullptr, engine::kBlendStraight,
                       Sampling::Nearest);
    }
    // The positions are fine, but one texture coordinate is NaN. The triangle is refused even
    // though no texture is given to read it.
    RasterVertex odd = corner(8, 0, Color4B(255, 255, 255, 255), nan, 0);
    r.fillTriangle(corner(0, 0), odd, corner(0, 8), nullptr, engine::kBlendStraight, Sampling::Nearest);
    // A view with no texels set differs from a null pointer: null means a solid colour, while this
    // must draw nothing.
    const RasterTexels empty;
    r.fillTriangle(corner(0, 0), corner(8, 0), corner(0, 8), &empty, engine::kBlendStraight, Sampling::Nearest);
    EXPECT_EQ(canvas.image.getData(), before.getData());
}

}  // namespace
