#pragma once

#include "engine/base/Geometry.h"
#include "engine/image/PixelView.h"

namespace engine {

// What nodes draw into while the director walks the scene. The renderer (engine/render) derives from it;
// this base draws nothing, so a scene can be walked without pixels. All coordinates are a node's own
// space, taken to drawing space by the node-to-world transform the node is given in draw().
class DrawContext {
public:
    virtual ~DrawContext() = default;

    // The director calls these around each frame's walk of the running scene: the frame starts with a
    // cleared target.
    virtual void beginFrame() {}
    virtual void endFrame() {}

    // A rectangle (0, 0)-(size) of the node filled with `color` (its alpha is the opacity).
    virtual void drawSolidRect(const Size& size, const AffineTransform& nodeToWorld, const Color4B& color) {
        (void)size;
        (void)nodeToWorld;
        (void)color;
    }
    // The `source` rectangle of `texture` (pixels, origin top-left) stretched over (0, 0)-(size) of the
    // node, each texel multiplied by `color` (its alpha is the opacity).
    virtual void drawTexturedRect(const PixelView& texture, const Rect& source, const Size& size,
                                  const AffineTransform& nodeToWorld, const Color4B& color) {
        (void)texture;
        (void)source;
        (void)size;
        (void)nodeToWorld;
        (void)color;
    }

    // Visible nodes whose draw ran since the counter was last reset.
    unsigned long long drawnNodes = 0;
};

}  // namespace engine
