/*
 * Creates and copies animation steps around a retained sprite frame: create refuses a null frame
 * and setSpriteFrame ignores one, so a step handed out by create has a frame until it is
 * destroyed.
 */
#include "engine/sprites/AnimationFrame.h"

#include "engine/base/Log.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

AnimationFrame* AnimationFrame::create(SpriteFrame* spriteFrame, float delayUnits, const PlistValue& userInfo) {
    if (!spriteFrame) {
        log("AnimationFrame: no sprite frame");
        return nullptr;
    }
    AnimationFrame* frame = new AnimationFrame(spriteFrame, delayUnits, userInfo);
    frame->autorelease();
    return frame;
}

AnimationFrame::AnimationFrame(SpriteFrame* spriteFrame, float delayUnits, const PlistValue& userInfo)
    : delayUnits_(delayUnits), userInfo_(userInfo) {
    assignRetained(spriteFrame_, spriteFrame);
}

AnimationFrame::~AnimationFrame() {
    safeRelease(spriteFrame_);
}

void AnimationFrame::setSpriteFrame(SpriteFrame* spriteFrame) {
    if (spriteFrame) assignRetained(spriteFrame_, spriteFrame);
}

// The copy shares this step's sprite frame, with a retain of its own, and comes back autoreleased
// from create.
AnimationFrame* AnimationFrame::clone() const {
    return create(spriteFrame_, delayUnits_, userInfo_);
}

}  // namespace engine
