#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Texture2D;

// One picture cut from a texture: the rectangle it occupies (pixels, origin top-left of the texture),
// whether it is stored turned 90 degrees clockwise there (as sheet tools pack it: the rectangle's size is
// the frame's upright size, the texels then cover height x width), and for frames trimmed of their
// transparent border the untrimmed original size and the offset of the trimmed rectangle's centre from
// the original's centre (pixels, y up). The texture is retained.
class SpriteFrame : public Ref {
public:
    // Untrimmed, upright: original size = rect size, no offset. Null (with a log line) without a texture.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect);
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                          const Size& originalSize);
    // The same with the texture of a picture file from the texture cache; null when it cannot be loaded.
    static SpriteFrame* create(const std::string& file, const Rect& rect);

    ~SpriteFrame() override;

    Texture2D* getTexture() const { return texture_; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return rect_; }
    void setRect(const Rect& rect) { rect_ = rect; }
    bool isRotated() const { return rotated_; }
    void setRotated(bool rotated) { rotated_ = rotated; }
    const Vec2& getOffset() const { return offset_; }
    void setOffset(const Vec2& offset) { offset_ = offset; }
    const Size& getOriginalSize() const { return originalSize_; }
    void setOriginalSize(const Size& size) { originalSize_ = size; }

    // A new frame (autoreleased) with the same texture and geometry.
    SpriteFrame* clone() const;

private:
    SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset, const Size& originalSize);

    Texture2D* texture_ = nullptr;
    Rect rect_;
    bool rotated_ = false;
    Vec2 offset_;
    Size originalSize_;
};

}  // namespace engine
