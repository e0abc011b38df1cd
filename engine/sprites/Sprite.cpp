/*
 * Builds sprites from files, textures or sheet frames and turns the rectangle shown into a
 * textured quad. The create functions allocate, run an init method and let autoreleasedIf settle
 * ownership. What is shown is held twice: as separate fields that drawing reads, and as the sprite
 * frame given to callers. setSpriteFrame copies a frame into the fields, while setTexture and
 * setTextureRect change the fields and rebuild the frame through updateFrameFromRect. fillQuad
 * works from the fields at each draw, so flips and colour changes need no refresh.
 */
#include "engine/sprites/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Hands back an initialised sprite autoreleased, or releases it.
Sprite* autoreleasedIf(Sprite* sprite, bool initialised) {
    if (!initialised) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

Rect wholeTexture(const Texture2D* texture) {
    return Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh()));
}

}  // namespace

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new Sprite();
    return autoreleasedIf(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* sprite = new Sprite();
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) log("Sprite: no picture from %s", file.c_str());
    // A failed load skips the init, and the helper then releases the unused sprite and returns
    // null.
    return autoreleasedIf(sprite, texture && sprite->initWithTexture(texture, rect, false));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = new Sprite();
    return autoreleasedIf(sprite, sprite->initWithTexture(texture));
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    Sprite* sprite = new Sprite();
    return autoreleasedIf(sprite, sprite->initWithTexture(texture, rect, rotated));
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* sprite = new Sprite();
    return autoreleasedIf(sprite, sprite->initWithSpriteFrame(frame));
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return nullptr;
    }
    return createWithSpriteFrame(frame);
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
    safeRelease(spriteFrame_);
    safeRelease(texture_);
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Sprite: no picture from %s", file.c_str());
        return false;
    }
    return initWithTexture(texture);
}

bool Sprite::initWithTexture(Texture2D* texture) {
    // The null test has to come first because wholeTexture reads the texture's size.
    return texture && initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !Node::init()) return false;
    // The texture is set before the rectangle because setTextureRect ends by building a frame from
    // texture_.
    assignRetained(texture_, texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    // The texture is tested here because setSpriteFrame merely logs and returns without one, which
    // would let this report success for an empty sprite.
    if (!frame || !frame->getTexture() || !Node::init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture || texture == texture_) return;
    assignRetained(texture_, texture);
    // The rectangle stays, but the old frame still names the old texture, so getSpriteFrame needs
    // a new one.
    updateFrameFromRect();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

// Centres the rectangle in the untrimmed box: 20 x 10 inside 30 x 20 gets the offset position (5,
// 5). The content size must be set before updateFrameFromRect, which reads it back as the frame's
// original size.
void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    textureRect_ = rect;
    rectRotated_ = rotated;
    unflippedOffset_ = Vec2();
    setContentSize(untrimmedSize);
    offsetPosition_ =
        Vec2((untrimmedSize.width - rect.size.width) * 0.5f, (untrimmedSize.height - rect.size.height) * 0.5f);
    updateFrameFromRect();
}

// Makes a new frame instead of editing the current one, which setSpriteFrame may have taken from
// the shared cache. If none can be made, the previous frame stays.
void Sprite::updateFrameFromRect() {
    SpriteFrame* frame =
        SpriteFrame::createWithTexture(texture_, textureRect_, rectRotated_, unflippedOffset_, getContentSize());
    if (frame) assignRetained(spriteFrame_, frame);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture()) {
        log("Sprite::setSpriteFrame: no frame or no texture");
        return;
    }
    assignRetained(spriteFrame_, frame);
    assignRetained(texture_, frame->getTexture());
    textureRect_ = frame->getRect();
    rectRotated_ = frame->isRotated();
    unflippedOffset_ = frame->getOffset();
    const Size& original = frame->getOriginalSize();
    setContentSize(original);
    // Converts an offset between centres into a bottom-left corner. For an original of 100 x 80, a
    // trimmed 60 x 40 and an offset of (5, -10), the corner is (5 + 20, -10 + 20) = (25, 10).
    offsetPosition_ = Vec2(unflippedOffset_.x + (original.width - textureRect_.size.width) * 0.5f,
                           unflippedOffset_.y + (original.height - textureRect_.size.height) * 0.5f);
}

void Sprite::setSpriteFrame(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) {
        log("Sprite: no sprite frame named %s", name.c_str());
        return;
    }
    setSpriteFrame(frame);
}

// Compares contents and not pointers, so a separately built frame with the same values matches.
// The original size is not compared.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == textureRect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffset_;
}

// Needs a texture with non-zero sides, since the coordinates are divided by them; draw and
// SpriteBatchNode::draw test this before calling.
void Sprite::fillQuad(Vertex quad[4]) const {
    const Size& content = getContentSize();
    const Size& size = textureRect_.size;
    // Flipping mirrors the trimmed rectangle's place in the content box as well as its texels.
    const float x0 = flippedX_ ? content.width - offsetPosition_.x - size.width : offsetPosition_.x;
    // With content height 40, offset 5 and rectangle height 20, the picture spans 5 to 25 upright
    // and 15 to 35 flipped.
    const float y0 = flippedY_ ? content.height - offsetPosition_.y - size.height : offsetPosition_.y;
    const float x1 = x0 + size.width, y1 = y0 + size.height;

    const float wide = static_cast<float>(texture_->getPixelsWide());
    const float high = static_cast<float>(texture_->getPixelsHigh());
    // A rotated rectangle covers height x width texels, turned 90 degrees clockwise: the picture's top
    // edge runs down its right side.
    const float coveredW = rectRotated_ ? size.height : size.width;
    // An upright 30 x 10 picture stored rotated covers 10 texels across and 30 down.
    const float coveredH = rectRotated_ ? size.width : size.height;
    const float left = textureRect_.origin.x / wide, right = (textureRect_.origin.x + coveredW) / wide;
    const float top = textureRect_.origin.y / high, bottom = (textureRect_.origin.y + coveredH) / high;

    // Texture coordinates of the upright picture's corners: bottom-left, bottom-right, top-left, top-right.
    float u[4] = {left, right, left, right};
    float v[4] = {bottom, bottom, top, top};
    // The upright bottom-left corner is found at the covered area's top-left and the bottom-right
    // one at its bottom-left, since v grows downwards.
    if (rectRotated_) {
        const float ru[4] = {left, left, right, right};
        const float rv[4] = {top, bottom, top, bottom};
        for (int i = 0; i < 4; ++i) {
            u[i] = ru[i];
            v[i] = rv[i];
        }
    }
    // Flips change which texture corner a position takes, not the positions. As u and v are
    // already in upright order, this works for rotated rectangles too. With both flips the order
    // is 3, 2, 1, 0, so bottom-left shows the top-right texel corner.
    int corner[4] = {0, 1, 2, 3};
    if (flippedX_) {
        std::swap(corner[0], corner[1]);
        std::swap(corner[2], corner[3]);
    }
    if (flippedY_) {
        std::swap(corner[0], corner[2]);
        std::swap(corner[1], corner[3]);
    }
    const Color3B c = getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    const Vec2 position[4] = {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)};
    for (int i = 0; i < 4; ++i) {
        quad[i].position = position[i];
        quad[i].color = color;
        quad[i].u = u[corner[i]];
        quad[i].v = v[corner[i]];
    }
}

void Sprite::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || !texture_ || texture_->getPixelsWide() <= 0 || texture_->getPixelsHigh() <= 0) return;
    Vertex quad[4];
    fillQuad(quad);
    context->drawQuad(texture_, quad, nodeToWorld, blend_, Sampling::Nearest);
}

}  // namespace engine
