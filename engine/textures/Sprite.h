#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

namespace engine {

class Texture2D;

// A node that draws a texture (retained) over its content size. A sprite made from a file or a texture
// shows the whole picture: its content size is the picture's size in pixels. Unlike a plain node its
// anchor point starts in the middle. Position, scale, rotation, colour and opacity are the node's.
class Sprite : public Node {
public:
    // A sprite of the picture file, its texture taken from the texture cache (autoreleased). Null, with a
    // log line, when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* createWithTexture(Texture2D* texture);

    ~Sprite() override;
    // Derived sprites (other ways of finding the texture) initialise through these.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture2D* texture);

    Texture2D* getTexture() const { return texture_; }
    // The part of the texture drawn, in pixels, origin top-left.
    const Rect& getTextureRect() const { return textureRect_; }

    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();

private:
    Texture2D* texture_ = nullptr;
    Rect textureRect_;
};

}  // namespace engine
