#pragma once

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/nodes/DrawContext.h"

namespace engine {

class Texture2D;

// The textured quads a label is drawn with, grouped by layer (drawn in increasing order: shadow, then
// outline, then the glyphs themselves) and within a layer by texture, so a label costs one draw call per
// layer and texture whatever its length.
class GlyphQuads {
public:
    void clear() { groups_.clear(); }
    bool empty() const { return groups_.empty(); }
    size_t quadCount() const;

    // A quad over `area` (the label's space, y up) showing `texels` (pixels, origin top-left) of the
    // texture in `slot`, whose size in pixels is `textureSize`, tinted by `color` (straight alpha).
    void add(int layer, int slot, const Rect& area, const Rect& texels, const Size& textureSize, const Color4B& color);

    // Draws every group with the texture `textureOf(slot)` (groups whose texture is null are skipped).
    void draw(DrawContext* context, const std::function<const Texture2D*(int slot)>& textureOf,
              const AffineTransform& nodeToWorld) const;

private:
    std::map<std::pair<int, int>, std::vector<Vertex>> groups_;  // (layer, slot) -> 4 vertices a quad
};

}  // namespace engine
