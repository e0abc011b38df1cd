#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Node.h"

namespace engine {

class Sprite;
class Texture2D;

// Many sprites of one texture drawn in one pass: the batch's children are sprites of its texture (others
// are refused with a log line), and the sprites below them in any depth are drawn with them, from the
// batch's texture. Drawing walks them in the order a plain scene walk would (z order, children below 0
// first) and hands all their quads to one drawTriangles call (more only past the 16384 quads one call's
// indices can reach), with the batch's blend function. The sprites' own transforms, colours, opacities,
// flips and frames are kept; their blend functions and draw overrides are not, and nodes below them that
// are not sprites are not drawn.
class SpriteBatchNode : public Node {
public:
    static constexpr size_t kDefaultCapacity = 29;

    // A batch of the picture file's texture (from the texture cache); null, with a log line, when it
    // cannot be loaded.
    static SpriteBatchNode* create(const std::string& file, size_t capacity = kDefaultCapacity);
    static SpriteBatchNode* createWithTexture(Texture2D* texture, size_t capacity = kDefaultCapacity);

    ~SpriteBatchNode() override;
    // Capacity: the number of quads room is made for at once (more may come).
    virtual bool initWithTexture(Texture2D* texture, size_t capacity);

    Texture2D* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    using Node::addChild;
    void addChild(Node* child, int zOrder, int tag) override;

    void visit(DrawContext* context, const AffineTransform& parentToWorld) override;
    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

protected:
    SpriteBatchNode() = default;

private:
    // Appends the quads of `sprite` and the sprites below it, in walk order; toBatch takes the sprite's
    // space to the batch's.
    void collect(Sprite* sprite, const AffineTransform& toBatch, DrawContext* context);

    Texture2D* texture_ = nullptr;  // retained
    BlendFunc blend_ = kBlendPremultiplied;
    std::vector<Vertex> vertices_;         // this frame's quads, reused from frame to frame
    std::vector<unsigned short> indices_;  // two triangles a quad, for the most quads one call can take
};

}  // namespace engine
