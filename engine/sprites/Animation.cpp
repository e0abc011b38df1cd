/*
 * Keeps a list of retained animation frames and a running sum of their delay units. Frames enter
 * through append, which skips null, takes a reference and adds to the sum, so the duration needs
 * no walk over the list. A frame listed twice holds two references and counts twice.
 */
#include "engine/sprites/Animation.h"

#include "engine/base/Log.h"
#include "engine/sprites/AnimationFrame.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

Animation* Animation::create() {
    Animation* animation = new Animation();
    animation->autorelease();
    return animation;
}

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned int loops) {
    Animation* animation = create();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

Animation* Animation::create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops) {
    Animation* animation = create();
    animation->setFrames(frames);
    animation->delayPerUnit_ = delayPerUnit;
    animation->loops_ = loops;
    return animation;
}

Animation::~Animation() {
    for (AnimationFrame* frame : frames_) frame->release();
}

void Animation::append(AnimationFrame* frame) {
    if (!frame) return;
    frame->retain();
    frames_.push_back(frame);
    // Frames of 1, 2 and 1 units bring the sum to 4; at 0.1 seconds per unit getDuration then
    // gives 0.4.
    totalDelayUnits_ += frame->getDelayUnits();
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) append(AnimationFrame::create(frame, 1.0f));
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    if (!texture) {
        log("Animation: no picture from %s", file.c_str());
        return false;
    }
    const Size size = texture->getContentSize();
    addSpriteFrameWithTexture(texture, Rect(0.0f, 0.0f, size.width, size.height));
    return true;
}

void Animation::addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect) {
    addSpriteFrame(SpriteFrame::createWithTexture(texture, rect));
}

// The old frames are released only after the new ones are retained, so a frame found in both lists
// cannot be freed in between. The sum restarts at zero because append counts it up again.
void Animation::setFrames(const std::vector<AnimationFrame*>& frames) {
    std::vector<AnimationFrame*> old;
    old.swap(frames_);
    totalDelayUnits_ = 0.0f;
    for (AnimationFrame* frame : frames) append(frame);
    for (AnimationFrame* frame : old) frame->release();
}

Animation* Animation::clone() const {
    Animation* copy = create();
    // Frames are cloned rather than shared, and append rebuilds the sum, which is why
    // totalDelayUnits_ is not among the settings copied below.
    for (AnimationFrame* frame : frames_) copy->append(frame->clone());
    copy->delayPerUnit_ = delayPerUnit_;
    copy->loops_ = loops_;
    copy->restoreOriginalFrame_ = restoreOriginalFrame_;
    return copy;
}

}  // namespace engine
