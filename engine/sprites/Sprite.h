#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Node.h"

namespace engine {

class SpriteFrame;
class Texture2D;

// A node that draws a rectangle of a texture (retained). Its content size is the untrimmed size of what
// it shows: the whole picture for a sprite of a file or texture, the original size for a frame trimmed by
// a sheet tool (the trimmed texels then sit at the frame's offset from the centre). A rectangle stored
// turned 90 degrees clockwise in the texture (a rotated sheet frame) is drawn upright. Flipping mirrors
// the picture inside the content box. Unlike a plain node the anchor point starts in the middle. Colour
// and opacity are the node's displayed ones (so cascading parents tint and fade it).
//
// The frame shown is kept as a sprite frame (getSpriteFrame), which frame animations set and restore.
class Sprite : public Node {
public:
    // A sprite of the picture file, its texture taken from the texture cache (autoreleased). Null, with a
    // log line, when the picture cannot be loaded.
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The frame of that name in the sprite frame cache; null (with a log line) when it has none.
    static Sprite* createWithSpriteFrameName(const std::string& name);

    ~Sprite() override;
    // Derived sprites (other ways of finding the texture) initialise through these.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);

    Texture2D* getTexture() const { return texture_; }
    // Keeps the texture rectangle.
    virtual void setTexture(Texture2D* texture);
    // The part of the texture drawn, in pixels, origin top-left (its size upright, see SpriteFrame).
    const Rect& getTextureRect() const { return textureRect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // An untrimmed rectangle: the content size becomes the rectangle's size, no offset.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    // Where the trimmed rectangle's bottom-left corner sits in the content box (before flipping).
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    // The frame shown: texture, rectangle, rotation, offset and original size at once.
    void setSpriteFrame(SpriteFrame* frame);
    // The frame of that name in the sprite frame cache (nothing changes, with a log line, when absent).
    void setSpriteFrame(const std::string& name);
    // The frame shown now (never null for an initialised sprite).
    SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    // Whether `frame` shows the same texture rectangle as this sprite does now.
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // The older names of setSpriteFrame and getSpriteFrame.
    void setDisplayFrame(SpriteFrame* frame) { setSpriteFrame(frame); }
    SpriteFrame* displayFrame() const { return getSpriteFrame(); }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedY() const { return flippedY_; }

    // How the texels meet what is drawn already: kBlendPremultiplied (textures hold premultiplied
    // texels) unless set, kBlendAdditive for glows.
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }
    const BlendFunc& getBlendFunc() const { return blend_; }

    // The four corners this sprite draws (bottom-left, bottom-right, top-left, top-right) in its own
    // space, with its displayed colour and opacity; what draw and sprite batches draw.
    void fillQuad(Vertex quad[4]) const;
    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

protected:
    Sprite();

private:
    void updateFrameFromRect();

    Texture2D* texture_ = nullptr;
    SpriteFrame* spriteFrame_ = nullptr;  // retained
    Rect textureRect_;
    bool rectRotated_ = false;
    Vec2 unflippedOffset_;  // the frame's offset of the trimmed centre (pixels, y up)
    Vec2 offsetPosition_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    BlendFunc blend_ = kBlendPremultiplied;
};

}  // namespace engine
