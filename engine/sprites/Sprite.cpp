#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/nodes/DrawContext.h"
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
    return texture && initWithTexture(texture, wholeTexture(texture), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!texture || !Node::init()) return false;
    assignRetained(texture_, texture);
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!frame || !frame->getTexture() || !Node::init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(Texture2D* texture) {
    if (!texture || texture == texture_) return;
    assignRetained(texture_, texture);
    updateFrameFromRect();
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    textureRect_ = rect;
    rectRotated_ = rotated;
    unflippedOffset_ = Vec2();
    setContentSize(untrimmedSize);
    offsetPosition_ = Vec2((untrimmedSize.width - rect.size.width) * 0.5f,
                           (untrimmedSize.height - rect.size.height) * 0.5f);
    updateFrameFromRect();
}

void Sprite::updateFrameFromRect() {
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture_, textureRect_, rectRotated_, unflippedOffset_,
                                                        getContentSize());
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

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_ && frame->getRect() == textureRect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffset_;
}

void Sprite::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || !texture_) return;
    const Color3B c = getDisplayedColor();
    context->drawTexturedRect(texture_->getPixels(), textureRect_, getContentSize(), nodeToWorld,
                              Color4B(c.r, c.g, c.b, getDisplayedOpacity()));
}

}  // namespace engine
