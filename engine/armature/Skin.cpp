/*
 * Builds the picture a bone shows and places it under the bone's transform. create fixes the skin
 * data and the anchor once, and visit combines both with the parent's transform when it draws.
 */
#include "engine/armature/Skin.h"

#include "engine/armature/ArmatureDataManager.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

Skin* Skin::create(const std::string& frameName, const BaseData& skinData) {
    Skin* skin = new Skin();
    SpriteFrame* frame = frameName.empty() ? nullptr : SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!(frame ? skin->initWithSpriteFrame(frame) : skin->init())) {
        skin->release();
        return nullptr;
    }
    skin->skinData_ = skinData;
    // Pictures are looked up without the extension, cut at the last dot: "a.b.png" asks for "a.b".
    const size_t dot = frameName.rfind('.');
    std::shared_ptr<const TextureData> picture = ArmatureDataManager::getInstance()->getTextureData(
        dot == std::string::npos ? frameName : frameName.substr(0, dot));
    skin->setAnchorPoint(picture ? Vec2(picture->pivotX, picture->pivotY) : Vec2(0.5f, 0.5f));
    skin->autorelease();
    return skin;
}

void Skin::visit(DrawContext* context, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const Vec2 anchor = getAnchorPointInPoints();
    // The anchor moves to the origin first, so the skin's scales and skews act about the pivot.
    const AffineTransform toWorld = AffineTransform::make(1.0f, 0.0f, 0.0f, 1.0f, -anchor.x, -anchor.y)
                                        .then(skinData_.toTransform())
                                        .then(parentToWorld);
    if (context) ++context->drawnNodes;
    draw(context, toWorld);
}

}  // namespace engine
