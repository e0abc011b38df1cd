#include "engine/render/SoftwareRasterizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/render/SpanBlend.h"

namespace engine {

namespace {

using i64 = long long;

// Vertex positions are snapped to 1/256 pixel for the coverage test, which is then exact integer
// arithmetic. Corners farther out than kGuardBand pixels are first clipped to a square of kClipBox
// pixels around the target, which keeps every edge product well inside 64 bits.
constexpr int kSubpixelBits = 8;
constexpr i64 kSubpixel = i64(1) << kSubpixelBits;
constexpr float kGuardBand = float(1 << 19);
constexpr float kClipBox = float(1 << 18);
// Texture coordinates and colours step through a span in 16.16 fixed point.
constexpr int kFixedBits = 16;
constexpr double kFixedOne = double(1 << kFixedBits);
// Spans are shaded into a buffer this many pixels at a time, then blended.
constexpr int kChunk = 256;

i64 floorDiv(i64 a, i64 b) {  // b > 0
    i64 q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

i64 ceilDiv(i64 a, i64 b) {  // b > 0
    i64 q = a / b;
    if (a % b != 0 && a > 0) ++q;
    return q;
}

i64 toFixed(double value) {
    const double limit = 1e12;
    return static_cast<i64>(std::llround(std::max(-limit, std::min(limit, value * kFixedOne))));
}

inline unsigned char clampByte(i64 fixed) {
    i64 value = fixed >> kFixedBits;
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// value(x, y) = at + dx * x + dy * y over the target's continuous pixel coordinates.
struct Plane {
    double at = 0.0;
    double dx = 0.0;
    double dy = 0.0;
    double operator()(double x, double y) const { return at + dx * x + dy * y; }
};

struct PlaneSolver {
    double x0, y0, ex1, ey1, ex2, ey2, det;
    PlaneSolver(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c)
        : x0(a.x),
          y0(a.y),
          ex1(double(b.x) - a.x),
          ey1(double(b.y) - a.y),
          ex2(double(c.x) - a.x),
          ey2(double(c.y) - a.y),
          det(ex1 * ey2 - ex2 * ey1) {}
    Plane solve(double f0, double f1, double f2) const {
        Plane p;
        const double d1 = f1 - f0, d2 = f2 - f0;
        p.dx = (d1 * ey2 - d2 * ey1) / det;
        p.dy = (d2 * ex1 - d1 * ex2) / det;
        p.at = f0 - p.dx * x0 - p.dy * y0;
        return p;
    }
};

// Texel reads, clamped to the edge.
struct Texel8888 {
    static const unsigned char* row(const RasterTexels& t, int y) { return t.data + size_t(y) * t.stride; }
    static void read(const unsigned char* row, int x, unsigned* out) {
        const unsigned char* p = row + size_t(x) * 4;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
        out[3] = p[3];
    }
};

struct Texel4444 {
    static const unsigned char* row(const RasterTexels& t, int y) { return t.data + size_t(y) * t.stride; }
    static void read(const unsigned char* row, int x, unsigned* out) {
        std::uint16_t value;
        std::memcpy(&value, row + size_t(x) * 2, 2);
        out[0] = ((value >> 12) & 15u) * 17u;
        out[1] = ((value >> 8) & 15u) * 17u;
        out[2] = ((value >> 4) & 15u) * 17u;
        out[3] = (value & 15u) * 17u;
    }
};

inline int clampIndex(i64 value, int size) {
    return static_cast<int>(value < 0 ? 0 : value >= size ? size - 1 : value);
}

struct PixelBox {
    i64 left = 0, right = -1, top = 0, bottom = -1;  // inclusive
    bool empty() const { return left > right || top > bottom; }
};

inline i64 snap(float coordinate) {
    return std::llround(double(coordinate) * kSubpixel);
}

// The pixels whose centres can lie inside a shape with these snapped bounds, within the target.
PixelBox pixelBox(i64 minX, i64 maxX, i64 minY, i64 maxY, const RasterTarget& target) {
    const i64 half = kSubpixel / 2;
    PixelBox box;
    box.top = std::max<i64>(0, ceilDiv(minY - half, kSubpixel));
    box.bottom = std::min<i64>(target.height - 1, floorDiv(maxY - half, kSubpixel));
    box.left = std::max<i64>(0, ceilDiv(minX - half, kSubpixel));
    box.right = std::min<i64>(target.width - 1, floorDiv(maxX - half, kSubpixel));
    return box;
}

// Everything a triangle's spans need, set up once per triangle.
struct TriangleShader {
    const RasterTexels* texels = nullptr;
    Sampling sampling = Sampling::Nearest;
    SpanBlend blend;
    Plane u, v;  // texel units
    bool uniformColor = true;
    unsigned color[4] = {255, 255, 255, 255};
    Plane channel[4];
    // The texels map one to one onto pixels, left to right (rows either way).
    bool texelAligned = false;
    bool whiteColor = true;

    // From three corners of the shape (any winding); false when nothing would be drawn.
    bool setUp(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterTexels* source,
               const BlendFunc& func, Sampling mode, const PixelBox& box) {
        const PlaneSolver solver(a, b, c);
        if (solver.det == 0.0) return false;
        texels = source;
        sampling = mode;
        blend = SpanBlend::of(func);
        // Vertex colours, premultiplied when the texels they multiply are.
        const RasterVertex* vertex[3] = {&a, &b, &c};
        unsigned colors[3][4];
        for (int i = 0; i < 3; ++i) {
            const Color4B& k = vertex[i]->color;
            colors[i][0] = k.r;
            colors[i][1] = k.g;
            colors[i][2] = k.b;
            colors[i][3] = k.a;
            if (func == kBlendPremultiplied) {
                for (int ch = 0; ch < 3; ++ch) colors[i][ch] = div255(colors[i][ch] * k.a);
            }
        }
        uniformColor =
            std::equal(colors[0], colors[0] + 4, colors[1]) && std::equal(colors[0], colors[0] + 4, colors[2]);
        for (int ch = 0; ch < 4; ++ch) {
            color[ch] = colors[0][ch];
            channel[ch] = solver.solve(colors[0][ch], colors[1][ch], colors[2][ch]);
        }
        whiteColor =
            uniformColor && colors[0][0] == 255 && colors[0][1] == 255 && colors[0][2] == 255 && colors[0][3] == 255;
        // A transparent source over what is there changes nothing.
        if (uniformColor && colors[0][3] == 0 && blend.kind != SpanBlend::Kind::General &&
            (blend.premultiplySource || (colors[0][0] | colors[0][1] | colors[0][2]) == 0)) {
            return false;
        }

        if (texels) {
            u = solver.solve(double(a.u) * texels->width, double(b.u) * texels->width, double(c.u) * texels->width);
            v = solver.solve(double(a.v) * texels->height, double(b.v) * texels->height, double(c.v) * texels->height);
            // One texel a pixel to the right and one row a pixel down (or up), to within 1/512 texel
            // across the whole shape.
            const double tolerance = 1.0 / (512.0 * double(box.right - box.left + 1 + box.bottom - box.top + 1));
            texelAligned = !texels->rgba4444 && std::fabs(u.dx - 1.0) < tolerance && std::fabs(u.dy) < tolerance &&
                           std::fabs(v.dx) < tolerance && std::fabs(std::fabs(v.dy) - 1.0) < tolerance;
        }
        return true;
    }

    template <class Texel>
    void sampleNearest(int count, i64 fu, i64 fv, i64 du, i64 dv, unsigned char* out) const {
        const RasterTexels& t = *texels;
        for (int i = 0; i < count; ++i, fu += du, fv += dv, out += 4) {
            unsigned texel[4];
            Texel::read(Texel::row(t, clampIndex(fv >> kFixedBits, t.height)), clampIndex(fu >> kFixedBits, t.width),
                        texel);
            for (int c = 0; c < 4; ++c) out[c] = static_cast<unsigned char>(texel[c]);
        }
    }

    template <class Texel>
    void sampleLinear(int count, i64 fu, i64 fv, i64 du, i64 dv, unsigned char* out) const {
        const RasterTexels& t = *texels;
        const i64 half = i64(1) << (kFixedBits - 1);
        fu -= half;
        fv -= half;
        for (int i = 0; i < count; ++i, fu += du, fv += dv, out += 4) {
            const i64 ix = fu >> kFixedBits, iy = fv >> kFixedBits;
            const unsigned fx = unsigned(fu >> (kFixedBits - 8)) & 255u, fy = unsigned(fv >> (kFixedBits - 8)) & 255u;
            const int x0 = clampIndex(ix, t.width), x1 = clampIndex(ix + 1, t.width);
            const unsigned char* r0 = Texel::row(t, clampIndex(iy, t.height));
            const unsigned char* r1 = Texel::row(t, clampIndex(iy + 1, t.height));
            unsigned t00[4], t10[4], t01[4], t11[4];
            Texel::read(r0, x0, t00);
            Texel::read(r0, x1, t10);
            Texel::read(r1, x0, t01);
            Texel::read(r1, x1, t11);
            for (int c = 0; c < 4; ++c) {
                const unsigned top = t00[c] * (256u - fx) + t10[c] * fx;
                const unsigned bottom = t01[c] * (256u - fx) + t11[c] * fx;
                out[c] = static_cast<unsigned char>((top * (256u - fy) + bottom * fy + 32768u) >> 16);
            }
        }
    }

    // The source pixels of `count` pixels from (x, y) into `out` (4 bytes each); returns where they
    // are, which is the texture itself when aligned texels need no change.
    const unsigned char* shade(int x, int y, int count, unsigned char* out) const {
        const double cx = x + 0.5, cy = y + 0.5;
        if (texels) {
            const unsigned char* row = texelAligned ? alignedRow(cx, cy, count) : nullptr;
            if (row && whiteColor && !blend.premultiplySource) return row;
            if (row) {
                std::memcpy(out, row, size_t(count) * 4);
            } else {
                const i64 fu = toFixed(u(cx, cy)), fv = toFixed(v(cx, cy));
                const i64 du = toFixed(u.dx), dv = toFixed(v.dx);
                if (sampling == Sampling::Nearest) {
                    if (texels->rgba4444)
                        sampleNearest<Texel4444>(count, fu, fv, du, dv, out);
                    else
                        sampleNearest<Texel8888>(count, fu, fv, du, dv, out);
                } else {
                    if (texels->rgba4444)
                        sampleLinear<Texel4444>(count, fu, fv, du, dv, out);
                    else
                        sampleLinear<Texel8888>(count, fu, fv, du, dv, out);
                }
            }
            modulate(cx, cy, count, out);
        } else {
            fillColor(cx, cy, count, out);
        }
        if (blend.premultiplySource) {
            for (int i = 0; i < count; ++i) {
                unsigned char* p = out + i * 4;
                for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>(div255(p[c] * unsigned(p[3])));
            }
        }
        return out;
    }

    void fillColor(double cx, double cy, int count, unsigned char* out) const {
        if (uniformColor) {
            const unsigned char pixel[4] = {static_cast<unsigned char>(color[0]), static_cast<unsigned char>(color[1]),
                                            static_cast<unsigned char>(color[2]), static_cast<unsigned char>(color[3])};
            for (int i = 0; i < count; ++i) std::memcpy(out + i * 4, pixel, 4);
            return;
        }
        for (int c = 0; c < 4; ++c) {
            i64 value = toFixed(channel[c](cx, cy));
            const i64 step = toFixed(channel[c].dx);
            for (int i = 0; i < count; ++i, value += step) out[i * 4 + c] = clampByte(value);
        }
    }

    void modulate(double cx, double cy, int count, unsigned char* out) const {
        if (uniformColor) {
            if (whiteColor) return;
            for (int i = 0; i < count; ++i) {
                unsigned char* p = out + i * 4;
                for (int c = 0; c < 4; ++c) p[c] = static_cast<unsigned char>(div255(p[c] * color[c]));
            }
            return;
        }
        for (int c = 0; c < 4; ++c) {
            i64 value = toFixed(channel[c](cx, cy));
            const i64 step = toFixed(channel[c].dx);
            for (int i = 0; i < count; ++i, value += step) {
                unsigned char* p = out + i * 4 + c;
                *p = static_cast<unsigned char>(div255(*p * unsigned(clampByte(value))));
            }
        }
    }

    // Texels one to one: the texels of a span starting at pixel centre (cx, cy) are a run of one
    // texture row. Null when this span's texels do not line up with its pixels after all (linear
    // sampling between texel centres, or a run off the texture's edge).
    const unsigned char* alignedRow(double cx, double cy, int count) const {
        double su = u(cx, cy), sv = v(cx, cy);
        i64 tx, ty;
        if (sampling == Sampling::Nearest) {
            tx = static_cast<i64>(std::floor(su));
            ty = static_cast<i64>(std::floor(sv));
        } else {
            su -= 0.5;
            sv -= 0.5;
            const double rx = std::nearbyint(su), ry = std::nearbyint(sv);
            if (std::fabs(su - rx) > 1.0 / 512 || std::fabs(sv - ry) > 1.0 / 512) return nullptr;
            tx = static_cast<i64>(rx);
            ty = static_cast<i64>(ry);
        }
        if (tx < 0 || ty < 0 || ty >= texels->height || tx + count > texels->width) return nullptr;
        return texels->data + size_t(ty) * texels->stride + size_t(tx) * 4;
    }
};

// Pixels left..right (inclusive) of one row, in chunks the shader fills.
void fillSpan(const TriangleShader& shader, const RasterTarget& target, i64 row, i64 left, i64 right) {
    unsigned char buffer[kChunk * 4];
    unsigned char* line = target.pixels + (size_t(row) * target.width) * 4;
    for (i64 start = left; start <= right; start += kChunk) {
        const int count = static_cast<int>(std::min<i64>(kChunk, right - start + 1));
        const unsigned char* source = shader.shade(static_cast<int>(start), static_cast<int>(row), count, buffer);
        shader.blend.apply(line + size_t(start) * 4, source, count);
    }
}

struct Edge {
    i64 a = 0, b = 0, c = 0;
    i64 bias = 0;  // 0 for top and left edges (a centre on them is inside), 1 otherwise
};

Edge makeEdge(i64 px, i64 py, i64 qx, i64 qy) {
    Edge e;
    e.a = -(qy - py);
    e.b = qx - px;
    e.c = -(e.a * px + e.b * py);
    // Interior is where a*x + b*y + c > 0 (y down). a > 0: the interior is to the right, a left edge;
    // a == 0 and b > 0: the interior is below, a top edge.
    const bool topLeft = e.a > 0 || (e.a == 0 && e.b > 0);
    e.bias = topLeft ? 0 : 1;
    return e;
}

RasterVertex lerp(const RasterVertex& p, const RasterVertex& q, float t) {
    RasterVertex r;
    r.x = p.x + (q.x - p.x) * t;
    r.y = p.y + (q.y - p.y) * t;
    r.u = p.u + (q.u - p.u) * t;
    r.v = p.v + (q.v - p.v) * t;
    auto mix = [t](unsigned char a, unsigned char b) {
        return static_cast<unsigned char>(std::lround(a + (float(b) - float(a)) * t));
    };
    r.color = Color4B(mix(p.color.r, q.color.r), mix(p.color.g, q.color.g), mix(p.color.b, q.color.b),
                      mix(p.color.a, q.color.a));
    return r;
}

// Sutherland-Hodgman against one side: keeps the part where sign * (coordinate - limit) <= 0.
int clipSide(const RasterVertex* in, int count, RasterVertex* out, bool alongX, float limit, float sign) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const RasterVertex& p = in[i];
        const RasterVertex& q = in[(i + 1) % count];
        const float dp = sign * ((alongX ? p.x : p.y) - limit);
        const float dq = sign * ((alongX ? q.x : q.y) - limit);
        if (dp <= 0.0f) out[n++] = p;
        if ((dp <= 0.0f) != (dq <= 0.0f)) out[n++] = lerp(p, q, dp / (dp - dq));
    }
    return n;
}

}  // namespace

void SoftwareRasterizer::fillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                      const RasterTexels* texels, const BlendFunc& blend, Sampling sampling) {
    if (!target_.pixels || target_.width <= 0 || target_.height <= 0) return;
    if (texels && (!texels->data || texels->width <= 0 || texels->height <= 0)) return;
    const RasterVertex* corners[3] = {&a, &b, &c};
    bool inGuardBand = true;
    for (const RasterVertex* p : corners) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->u) || !std::isfinite(p->v)) return;
        if (std::fabs(p->x) > kGuardBand || std::fabs(p->y) > kGuardBand) inGuardBand = false;
    }
    if (inGuardBand) {
        fillInGuardBand(a, b, c, texels, blend, sampling);
        return;
    }
    const RasterVertex polygon[3] = {a, b, c};
    fillClipped(polygon, 3, texels, blend, sampling);
}

void SoftwareRasterizer::fillClipped(const RasterVertex* corners, int count, const RasterTexels* texels,
                                     const BlendFunc& blend, Sampling sampling) {
    // Each side can add one corner: 3 + 4.
    RasterVertex first[8], second[8];
    int n = clipSide(corners, count, first, true, kClipBox, 1.0f);
    n = clipSide(first, n, second, true, -kClipBox, -1.0f);
    n = clipSide(second, n, first, false, kClipBox, 1.0f);
    n = clipSide(first, n, second, false, -kClipBox, -1.0f);
    for (int i = 1; i + 1 < n; ++i) fillInGuardBand(second[0], second[i], second[i + 1], texels, blend, sampling);
}

void SoftwareRasterizer::fillInGuardBand(const RasterVertex& a, const RasterVertex& b0, const RasterVertex& c0,
                                         const RasterTexels* texels, const BlendFunc& blend, Sampling sampling) {
    i64 x[3] = {snap(a.x), snap(b0.x), snap(c0.x)};
    i64 y[3] = {snap(a.y), snap(b0.y), snap(c0.y)};
    const i64 area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
    if (area == 0) return;
    // Counter-clockwise on screen (y down) gives a negative area: swap so the interior is positive.
    const RasterVertex* b = &b0;
    const RasterVertex* c = &c0;
    if (area < 0) {
        std::swap(b, c);
        std::swap(x[1], x[2]);
        std::swap(y[1], y[2]);
    }
    const PixelBox box = pixelBox(std::min({x[0], x[1], x[2]}), std::max({x[0], x[1], x[2]}),
                                  std::min({y[0], y[1], y[2]}), std::max({y[0], y[1], y[2]}), target_);
    if (box.empty()) return;
    TriangleShader shader;
    if (!shader.setUp(a, *b, *c, texels, blend, sampling, box)) return;

    const Edge edges[3] = {makeEdge(x[0], y[0], x[1], y[1]), makeEdge(x[1], y[1], x[2], y[2]),
                           makeEdge(x[2], y[2], x[0], y[0])};
    const i64 half = kSubpixel / 2;
    for (i64 row = box.top; row <= box.bottom; ++row) {
        const i64 centreY = row * kSubpixel + half;
        i64 left = box.left, right = box.right;
        for (const Edge& e : edges) {
            // At pixel column X: a * (X * kSubpixel + half) + b * centreY + c - bias >= 0.
            const i64 step = e.a * kSubpixel;
            const i64 k = e.a * half + e.b * centreY + e.c - e.bias;
            if (step > 0) {
                left = std::max(left, ceilDiv(-k, step));
            } else if (step < 0) {
                right = std::min(right, floorDiv(k, -step));
            } else if (k < 0) {
                right = left - 1;
            }
        }
        fillSpan(shader, target_, row, left, right);
    }
}

bool SoftwareRasterizer::fillQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                  const RasterVertex& d, const RasterTexels* texels, const BlendFunc& blend,
                                  Sampling sampling) {
    if (!target_.pixels || target_.width <= 0 || target_.height <= 0) return true;
    if (texels && (!texels->data || texels->width <= 0 || texels->height <= 0)) return true;
    const RasterVertex* corners[4] = {&a, &b, &c, &d};
    for (const RasterVertex* p : corners) {
        if (!std::isfinite(p->x) || !std::isfinite(p->y) || !std::isfinite(p->u) || !std::isfinite(p->v)) return false;
        if (std::fabs(p->x) > kGuardBand || std::fabs(p->y) > kGuardBand) return false;
    }
    // Axis-aligned: the sides alternate between horizontal and vertical.
    const bool alignedFirst = a.y == b.y && b.x == c.x && c.y == d.y && d.x == a.x;
    const bool alignedSecond = a.x == b.x && b.y == c.y && c.x == d.x && d.y == a.y;
    if (!alignedFirst && !alignedSecond) return false;
    // Texture coordinates and colours must be affine over the rectangle, as they are over each half.
    if (std::fabs(double(a.u) + c.u - b.u - d.u) > 1e-6 || std::fabs(double(a.v) + c.v - b.v - d.v) > 1e-6)
        return false;
    const Color4B& ka = a.color;
    const Color4B& kb = b.color;
    const Color4B& kc = c.color;
    const Color4B& kd = d.color;
    if (ka.r + kc.r != kb.r + kd.r || ka.g + kc.g != kb.g + kd.g || ka.b + kc.b != kb.b + kd.b ||
        ka.a + kc.a != kb.a + kd.a) {
        return false;
    }
    const i64 x0 = snap(std::min(a.x, c.x)), x1 = snap(std::max(a.x, c.x));
    const i64 y0 = snap(std::min(a.y, c.y)), y1 = snap(std::max(a.y, c.y));
    if (x0 == x1 || y0 == y1) return true;
    // The two halves' top-left rule, for the whole rectangle: a centre on the left or top side is in,
    // on the right or bottom side out.
    const i64 half = kSubpixel / 2;
    PixelBox box;
    box.left = std::max<i64>(0, ceilDiv(x0 - half, kSubpixel));
    box.right = std::min<i64>(target_.width - 1, ceilDiv(x1 - half, kSubpixel) - 1);
    box.top = std::max<i64>(0, ceilDiv(y0 - half, kSubpixel));
    box.bottom = std::min<i64>(target_.height - 1, ceilDiv(y1 - half, kSubpixel) - 1);
    if (box.empty()) return true;
    TriangleShader shader;
    if (!shader.setUp(a, b, c, texels, blend, sampling, box)) return true;
    for (i64 row = box.top; row <= box.bottom; ++row) fillSpan(shader, target_, row, box.left, box.right);
    return true;
}

}  // namespace engine
