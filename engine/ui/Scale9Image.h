#pragma once

#include <string>

#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Node.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

namespace engine::ui {

// Where a widget's image comes from: a picture file, or a frame already in the sprite frame cache.
enum class TextureResType { Local = 0, Plist = 1 };

// A picture drawn over the node's content size. Without scale-9 it is stretched; with scale-9 the cap
// insets (a rectangle of the picture, in its own points, origin top-left) split it into nine pieces whose
// corners keep their size, whose edges stretch along one axis and whose centre stretches along both. A
// fraction cut (the loading bar) shows only the first part of the picture along x, from the left or from the
// right. Without a picture nothing is drawn and the size stays what it was.
class Scale9Image : public Node {
public:
    ENGINE_CREATE_FUNC(Scale9Image)

    ~Scale9Image() override;

    // False (and the picture unchanged) when the file or frame is missing; an empty name clears it.
    bool load(const std::string& name, TextureResType type);
    bool hasPicture() const { return frame_ != nullptr; }
    // The picture's own size (zero without one).
    Size getPictureSize() const;

    void setScale9Enabled(bool enabled) { scale9_ = enabled; }
    bool isScale9Enabled() const { return scale9_; }
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setFlippedX(bool flipped) { flippedX_ = flipped; }
    void setFlippedY(bool flipped) { flippedY_ = flipped; }
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }
    // 0 to 1 of the width shown; the shown part is taken from the left (or from the right).
    void setCut(float fraction, bool fromRight);

    void draw(DrawContext* context, const AffineTransform& nodeToWorld) override;

private:
    void drawPiece(DrawContext* context, const AffineTransform& nodeToWorld, const Rect& at, const Rect& texels,
                   const Color4B& color);

    SpriteFrame* frame_ = nullptr;  // retained
    bool scale9_ = false;
    Rect capInsets_;
    bool flippedX_ = false;
    bool flippedY_ = false;
    float cut_ = 1.0f;
    bool cutFromRight_ = false;
};

}  // namespace engine::ui
