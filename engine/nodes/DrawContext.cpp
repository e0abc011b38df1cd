/*
 * Reduces quads and solid rectangles to the one virtual call, drawTriangles, so a derived context
 * that overrides it receives these shapes too.
 */
#include "engine/nodes/DrawContext.h"

namespace engine {

namespace {
// Bottom-left, bottom-right, top-left, top-right: the two triangles share the bl-tr diagonal.
const unsigned short kQuadIndices[6] = {0, 1, 3, 0, 3, 2};
}  // namespace

void DrawContext::drawQuad(const Texture2D* texture, const Vertex quad[4], const AffineTransform& nodeToWorld,
                           const BlendFunc& blend, Sampling sampling) {
    drawTriangles(texture, quad, 4, kQuadIndices, 6, nodeToWorld, blend, sampling);
}

void DrawContext::drawSolidRect(const Size& size, const AffineTransform& nodeToWorld, const Color4B& color) {
    // Written as negated comparisons so that a NaN size is rejected along with zero and negative
    // ones.
    if (!(size.width > 0.0f) || !(size.height > 0.0f)) return;
    Vertex quad[4];
    quad[0].position = Vec2(0.0f, 0.0f);
    quad[1].position = Vec2(size.width, 0.0f);
    quad[2].position = Vec2(0.0f, size.height);
    quad[3].position = Vec2(size.width, size.height);
    for (Vertex& vertex : quad) vertex.color = color;
    // With no texture the vertex colours are drawn alone, so u and v can stay 0.
    drawQuad(nullptr, quad, nodeToWorld, kBlendStraight, Sampling::Nearest);
}

}  // namespace engine
