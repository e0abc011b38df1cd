#pragma once

#include "engine/nodes/Layer.h"

namespace engine {

// A layer filled with one colour; its opacity is the fill's alpha.
class LayerColor : public Layer {
public:
    ENGINE_CREATE_FUNC(LayerColor)
    // Autoreleased; a zero size means the drawing size.
    static LayerColor* create(const Color4B& color, float width = 0.0f, float height = 0.0f);

    bool init() override;
    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;
};

}  // namespace engine
