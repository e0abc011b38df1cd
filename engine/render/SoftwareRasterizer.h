#pragma once

#include "engine/base/Geometry.h"
#include "engine/nodes/DrawContext.h"

namespace engine {

// A premultiplied RGBA8 picture the rasteriser draws into, rows top to bottom, 4 bytes a pixel, no
// padding between rows.
struct RasterTarget {
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
};

// Premultiplied texels the rasteriser reads: 4 bytes (r, g, b, a) a texel, or with `rgba4444` one
// host-order 16-bit r<<12|g<<8|b<<4|a. Rows top to bottom, `stride` bytes apart.
struct RasterTexels {
    const unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool rgba4444 = false;
};

// A triangle corner in target pixels (x right, y down, (0, 0) the top-left corner of the top-left
// pixel), with its straight-alpha colour and normalised texture coordinates.
struct RasterVertex {
    float x = 0.0f;
    float y = 0.0f;
    Color4B color;
    float u = 0.0f;
    float v = 0.0f;
};

// Fills triangles into a target. A pixel is drawn when its centre lies inside the triangle; a centre
// exactly on an edge belongs to the triangle only if that edge is a top or a left edge, so triangles
// sharing an edge never both draw (nor both miss) a pixel on it. Nothing outside the target is
// touched. Colours and texture coordinates are interpolated linearly in the target; texels are
// clamped to the texture's edge. The source of a pixel is the texel (or opaque white without a
// texture) times the vertex colour, which is premultiplied first when the blend is
// kBlendPremultiplied; it is then blended into the target channel by channel as the BlendFunc says,
// in 8-bit integer steps rounded to nearest. Spans are filled in integer arithmetic, with a copy path
// for texels drawn one to one.
class SoftwareRasterizer {
public:
    explicit SoftwareRasterizer(const RasterTarget& target) : target_(target) {}

    // `texels` null draws the vertex colours alone.
    void fillTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterTexels* texels,
                      const BlendFunc& blend, Sampling sampling);
    // The quad a-b-c-d (the triangles a-b-c and a-c-d) in one pass when it is an axis-aligned rectangle
    // with texture coordinates and colours affine over it, drawing exactly the pixels the two triangles
    // would. False, with nothing drawn, for any other quad (the caller draws its triangles).
    bool fillQuad(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const RasterVertex& d,
                  const RasterTexels* texels, const BlendFunc& blend, Sampling sampling);

private:
    void fillClipped(const RasterVertex* corners, int count, const RasterTexels* texels, const BlendFunc& blend,
                     Sampling sampling);
    void fillInGuardBand(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                         const RasterTexels* texels, const BlendFunc& blend, Sampling sampling);

    RasterTarget target_;
};

}  // namespace engine
