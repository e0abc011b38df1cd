#pragma once

#include <cstddef>

#include "engine/base/Geometry.h"

namespace engine {

class Texture2D;

// The factors of a blend: out = source * src + destination * dst, channel by channel, in the
// premultiplied drawing target. A source factor of SrcAlpha counts as One for the alpha channel, so a
// straight-alpha source lands as a properly premultiplied pixel.
enum class BlendFactor {
    Zero,
    One,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    SrcColor,
    OneMinusSrcColor,
    DstAlpha,
    OneMinusDstAlpha,
};

struct BlendFunc {
    BlendFactor src;
    BlendFactor dst;
    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }
};

// Premultiplied source over: the default for textures, whose texels are premultiplied.
constexpr BlendFunc kBlendPremultiplied{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
// Straight-alpha source over: solid colours and straight sources.
constexpr BlendFunc kBlendStraight{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
// The source, weighted by its alpha, added to what is there.
constexpr BlendFunc kBlendAdditive{BlendFactor::SrcAlpha, BlendFactor::One};

// One corner of a triangle: its position in the node's space, its colour (straight alpha) and its
// texture coordinates, normalised 0..1 with (0, 0) the top-left corner of the texture.
struct Vertex {
    Vec2 position;
    Color4B color;
    float u = 0.0f;
    float v = 0.0f;
};

// How texels are read between their centres.
enum class Sampling { Nearest, Linear };

// What nodes draw into while the director walks the scene. The draw list (engine/render) derives from
// it and records what is drawn for a backend; this base draws nothing, so a scene can be walked without
// pixels. Coordinates are a node's own space, taken to drawing space by the node-to-world transform the
// node is given in draw().
class DrawContext {
public:
    virtual ~DrawContext() = default;

    // The director calls these around each frame's walk of the running scene.
    virtual void beginFrame() {}
    virtual void endFrame() {}

    // The one drawing call: triangles (three indices into `vertices` each) in the node's space. A null
    // texture draws the vertex colours alone. Vertex colours multiply the texels; with
    // kBlendPremultiplied the backend premultiplies the vertex colour first. Indices out of range drop
    // their triangle; a trailing partial triangle is ignored.
    virtual void drawTriangles(const Texture2D* texture, const Vertex* vertices, size_t vertexCount,
                               const unsigned short* indices, size_t indexCount, const AffineTransform& nodeToWorld,
                               const BlendFunc& blend, Sampling sampling) {
        (void)texture;
        (void)vertices;
        (void)vertexCount;
        (void)indices;
        (void)indexCount;
        (void)nodeToWorld;
        (void)blend;
        (void)sampling;
    }

    // Two triangles over four vertices in the order bottom-left, bottom-right, top-left, top-right.
    void drawQuad(const Texture2D* texture, const Vertex quad[4], const AffineTransform& nodeToWorld,
                  const BlendFunc& blend, Sampling sampling = Sampling::Linear);
    // The rectangle (0, 0)-(size) of the node filled with `color` (straight alpha, its alpha the
    // opacity), blended kBlendStraight.
    void drawSolidRect(const Size& size, const AffineTransform& nodeToWorld, const Color4B& color);

    // Visible nodes whose draw ran since the counter was last reset.
    unsigned long long drawnNodes = 0;
};

}  // namespace engine
