/*
 * Builds sprites from a picture file or a texture and draws them as one textured quad. Both ways
 * of creating one end in initWithTexture, which retains the texture and takes the drawn rect and
 * the content size from it; draw turns that rect into texture coordinates on each call.
 */
#include "engine/textures/Sprite.h"

#include "engine/base/Log.h"
#include "engine/nodes/DrawContext.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

// Hands back an initialised sprite autoreleased, or releases it.
Sprite* autoreleasedIf(Sprite* sprite, bool initialised) {
    // A sprite that failed to initialise gives up the reference it got from new. On success the
    // autorelease pool takes that reference over, so a caller that wants to keep the sprite must
    // retain it.
    if (!initialised) {
        sprite->release();
        return nullptr;
    }
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create(const std::string& file) {
    Sprite* sprite = new Sprite();
    return autoreleasedIf(sprite, sprite->initWithFile(file));
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* sprite = new Sprite();
    return autoreleasedIf(sprite, sprite->initWithTexture(texture));
}

Sprite::Sprite() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Sprite::~Sprite() {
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
    if (!texture || !Node::init()) return false;
    assignRetained(texture_, texture);
    // The size is read once, here. A texture still without texels reports 0 by 0, and the rect and
    // content size then stay empty even after its texels arrive.
    textureRect_ = Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                        static_cast<float>(texture->getPixelsHigh()));
    setContentSize(textureRect_.size);
    return true;
}

void Sprite::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || !texture_) return;
    const float wide = static_cast<float>(texture_->getPixelsWide());
    const float high = static_cast<float>(texture_->getPixelsHigh());
    // A placeholder texture has no size yet; leaving here avoids dividing by zero below.
    if (!(wide > 0.0f) || !(high > 0.0f)) return;
    const Size& size = getContentSize();
    // Texture rows run down, node y runs up: the top of the node shows the top of the texture rect.
    const float left = textureRect_.getMinX() / wide, right = textureRect_.getMaxX() / wide;
    // For a 64 by 32 texture drawn whole, left and top are 0 and right and bottom are 1. A rect
    // running from 16 to 48 across would give 0.25 and 0.75.
    const float top = textureRect_.getMinY() / high, bottom = textureRect_.getMaxY() / high;
    const Color3B& c = getColor();
    const Color4B color(c.r, c.g, c.b, getOpacity());
    const Vertex quad[4] = {{Vec2(0.0f, 0.0f), color, left, bottom},
                            {Vec2(size.width, 0.0f), color, right, bottom},
                            {Vec2(0.0f, size.height), color, left, top},
                            {Vec2(size.width, size.height), color, right, top}};
    context->drawQuad(texture_, quad, nodeToWorld, kBlendPremultiplied, Sampling::Nearest);
}

}  // namespace engine
