/*
 * Builds frames from a loaded texture or from a picture file; the file route fetches its texture
 * from the cache and then joins the same factory as the others. That factory alone calls the
 * constructor, after its null check, so a new frame starts out with a texture; setTexture makes no
 * such check.
 */
#include "engine/sprites/SpriteFrame.h"

#include "engine/base/Log.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect) {
    return createWithTexture(texture, rect, false, Vec2(), rect.size);
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    if (!texture) {
        log("SpriteFrame: no texture");
        return nullptr;
    }
    SpriteFrame* frame = new SpriteFrame(texture, rect, rotated, offset, originalSize);
    // Leaves the creating reference to the autorelease pool: a caller who keeps the frame must
    // retain it.
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file, const Rect& rect) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("SpriteFrame: no picture from %s", file.c_str());
        return nullptr;
    }
    return createWithTexture(texture, rect);
}

SpriteFrame::SpriteFrame(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                         const Size& originalSize)
    : rect_(rect), rotated_(rotated), offset_(offset), originalSize_(originalSize) {
    assignRetained(texture_, texture);
}

SpriteFrame::~SpriteFrame() {
    safeRelease(texture_);
}

void SpriteFrame::setTexture(Texture2D* texture) {
    assignRetained(texture_, texture);
}

SpriteFrame* SpriteFrame::clone() const {
    return createWithTexture(texture_, rect_, rotated_, offset_, originalSize_);
}

}  // namespace engine
