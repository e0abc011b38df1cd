#include "engine/textures/Sprite.h"

#include "engine/base/Log.h"
#include "engine/nodes/DrawContext.h"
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
    textureRect_ = Rect(0.0f, 0.0f, static_cast<float>(texture->getPixelsWide()),
                        static_cast<float>(texture->getPixelsHigh()));
    setContentSize(textureRect_.size);
    return true;
}

void Sprite::draw(DrawContext* context, const AffineTransform& nodeToWorld) {
    if (!context || !texture_) return;
    const Color3B& c = getColor();
    context->drawTexturedRect(texture_->getPixels(), textureRect_, getContentSize(), nodeToWorld,
                              Color4B(c.r, c.g, c.b, getOpacity()));
}

}  // namespace engine
