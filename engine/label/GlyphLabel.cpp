/*
 * Caches a label's quads and draws them, rebuilding through the derived class's buildQuads only
 * after contentChanged. Colour and opacity are stored in the vertices, so changing either also
 * discards the quads.
 */
#include "engine/label/GlyphLabel.h"

namespace engine {

GlyphLabel::GlyphLabel() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

void GlyphLabel::setColor(const Color3B& color) {
    Node::setColor(color);
    contentChanged();
}

void GlyphLabel::setOpacity(unsigned char opacity) {
    Node::setOpacity(opacity);
    contentChanged();
}

Color4B GlyphLabel::tint(const Color3B& color, unsigned char alpha) const {
    // Opacity 128 with alpha 100 gives 12800 / 255 = 50; full alpha leaves the opacity unchanged.
    const unsigned a = static_cast<unsigned>(getOpacity()) * alpha / 255u;
    return Color4B(color.r, color.g, color.b, static_cast<unsigned char>(a));
}

const GlyphQuads& GlyphLabel::getQuads() {
    if (!quadsValid_) {
        quads_.clear();
        buildQuads(quads_);
        quadsValid_ = true;
    }
    return quads_;
}

void GlyphLabel::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context) return;
    const GlyphQuads& quads = getQuads();
    if (quads.empty()) return;
    quads.draw(
        context, [this](int slot) { return textureOf(slot); }, nodeToWorld);
}

}  // namespace engine
