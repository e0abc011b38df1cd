/*
 * Shows a layer as one filled rectangle: create splits the colour into the node's colour and
 * opacity, and draw joins them again.
 */
#include "engine/nodes/LayerColor.h"

#include "engine/nodes/DrawContext.h"

namespace engine {

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = create();
    if (!layer) return nullptr;
    layer->setColor(Color3B(color.r, color.g, color.b));
    layer->setOpacity(color.a);
    // Both sides must be positive: 100 by 0 keeps the full-window size set by init.
    if (width > 0.0f && height > 0.0f) layer->setContentSize(Size(width, height));
    return layer;
}

bool LayerColor::init() {
    return Layer::init();
}

void LayerColor::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context) return;
    const Color3B& c = getColor();
    context->drawSolidRect(getContentSize(), nodeToWorld, Color4B(c.r, c.g, c.b, getOpacity()));
}

}  // namespace engine
