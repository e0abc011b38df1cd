#include "engine/label/GlyphQuads.h"

#include <algorithm>

namespace engine {

namespace {

// Indices stay 16-bit, so one draw call covers at most this many quads; longer groups take several.
constexpr size_t kQuadsPerCall = 65536 / 4;

// Two triangles a quad over vertices bl, br, tl, tr, for every quad of one call.
const std::vector<unsigned short>& quadIndices() {
    static const std::vector<unsigned short> indices = [] {
        std::vector<unsigned short> made;
        made.reserve(kQuadsPerCall * 6);
        for (size_t q = 0; q < kQuadsPerCall; ++q) {
            const auto base = static_cast<unsigned short>(q * 4);
            for (unsigned short corner : {0, 1, 2, 2, 1, 3}) made.push_back(static_cast<unsigned short>(base + corner));
        }
        return made;
    }();
    return indices;
}

}  // namespace

size_t GlyphQuads::quadCount() const {
    size_t count = 0;
    for (const auto& group : groups_) count += group.second.size() / 4;
    return count;
}

void GlyphQuads::add(int layer, int slot, const Rect& area, const Rect& texels, const Size& textureSize,
                     const Color4B& color) {
    if (textureSize.width <= 0.0f || textureSize.height <= 0.0f) return;
    const float u0 = texels.getMinX() / textureSize.width, u1 = texels.getMaxX() / textureSize.width;
    const float v0 = texels.getMinY() / textureSize.height, v1 = texels.getMaxY() / textureSize.height;
    std::vector<Vertex>& vertices = groups_[{layer, slot}];
    // Texel row 0 is the top of the texture, so the quad's bottom edge samples v1.
    vertices.push_back(Vertex{Vec2(area.getMinX(), area.getMinY()), color, u0, v1});
    vertices.push_back(Vertex{Vec2(area.getMaxX(), area.getMinY()), color, u1, v1});
    vertices.push_back(Vertex{Vec2(area.getMinX(), area.getMaxY()), color, u0, v0});
    vertices.push_back(Vertex{Vec2(area.getMaxX(), area.getMaxY()), color, u1, v0});
}

void GlyphQuads::draw(DrawContext* context, const std::function<const Texture2D*(int slot)>& textureOf,
                      const AffineTransform& nodeToWorld) const {
    if (!context) return;
    const std::vector<unsigned short>& indices = quadIndices();
    for (const auto& group : groups_) {
        const Texture2D* texture = textureOf(group.first.second);
        if (!texture) continue;
        const std::vector<Vertex>& vertices = group.second;
        const size_t quads = vertices.size() / 4;
        for (size_t first = 0; first < quads; first += kQuadsPerCall) {
            const size_t count = std::min(kQuadsPerCall, quads - first);
            context->drawTriangles(texture, vertices.data() + first * 4, count * 4, indices.data(), count * 6,
                                   nodeToWorld, kBlendPremultiplied, Sampling::Linear);
        }
    }
}

}  // namespace engine
