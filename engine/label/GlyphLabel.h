#pragma once

#include "engine/label/GlyphQuads.h"
#include "engine/nodes/Node.h"

namespace engine {

class Texture2D;

// What the three kinds of label share: a node (anchor point in the middle) that draws its text as
// textured quads in the node's colour and opacity. A derived label lays its text out when the text or
// its font changes and says so with contentChanged(); the quads are rebuilt before the next draw.
class GlyphLabel : public Node {
public:
    void setColor(const Color3B& color) override;
    void setOpacity(unsigned char opacity) override;
    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

    // The quads the label draws (rebuilt when out of date); for tests and tools.
    const GlyphQuads& getQuads();

protected:
    GlyphLabel();

    // What the create functions hand back: the label autoreleased when it initialised, else null (and
    // the label released).
    template <typename Label>
    static Label* autoreleasedIf(Label* label, bool initialised) {
        if (!initialised) {
            label->release();
            return nullptr;
        }
        label->autorelease();
        return label;
    }

    void contentChanged() { quadsValid_ = false; }
    // The label's colour and opacity as a vertex colour, the opacity scaled by `alpha` (0 to 255).
    Color4B tint(const Color3B& color, unsigned char alpha = 255) const;

    virtual void buildQuads(GlyphQuads& quads) = 0;
    virtual const Texture2D* textureOf(int slot) = 0;

private:
    GlyphQuads quads_;
    bool quadsValid_ = false;
};

}  // namespace engine
