/*
 * Plays an animation's frames on a sprite. Starting a run notes the sprite's frame, if it is to be
 * restored, and the point within a loop at which each frame is due. update() turns t into a loop
 * number and a position in that loop, then shows the frames that have fallen due, with nextFrame_
 * as the cursor. stop() puts the noted frame back.
 */
#include "engine/actions/Animate.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationFrame.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

// The length is fixed here: an animation of 2 seconds with 3 loops makes an action of 6 seconds.
Animate::Animate(Animation* animation)
    : ActionInterval(animation->getDuration() * static_cast<float>(animation->getLoops())), animation_(animation) {
    animation_->retain();
}

Animate::~Animate() {
    safeRelease(originalFrame_);
    animation_->release();
}

Animate* Animate::create(Animation* animation) {
    if (!animation) {
        log("Animate::create: null animation");
        return nullptr;
    }
    return autoreleased(new Animate(animation));
}

Animate* Animate::clone() const {
    Animate* copy = create(animation_->clone());
    copy->setFrameShown(frameShown_);
    return copy;
}

Animate* Animate::reverse() const {
    Animation* reversed = animation_->clone();
    std::vector<AnimationFrame*> frames = reversed->getFrames();
    std::reverse(frames.begin(), frames.end());
    reversed->setFrames(frames);
    Animate* copy = create(reversed);
    copy->setFrameShown(frameShown_);
    return copy;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    sprite_ = dynamic_cast<Sprite*>(target);
    if (!sprite_) log("Animate: the target is not a sprite");
    // Drops a frame left over from a run that was started again without a stop().
    safeRelease(originalFrame_);
    if (sprite_ && animation_->getRestoreOriginalFrame()) assignRetained(originalFrame_, sprite_->getSpriteFrame());
    nextFrame_ = 0;
    loop_ = 0;
    // Taken now: the animation may have changed since the action was made.
    frameStarts_.clear();
    float total = animation_->getTotalDelayUnits();
    float before = 0.0f;
    for (const AnimationFrame* frame : animation_->getFrames()) {
        // Delay units 1, 2, 1 give the starts 0, 0.25 and 0.75. With a total of 0 every frame is
        // due at once and the last one stays visible.
        frameStarts_.push_back(total > 0.0f ? before / total : 0.0f);
        before += frame->getDelayUnits();
    }
}

void Animate::stop() {
    // Has to come before the base stop(), which forgets the target. If the node is being
    // destroyed, target_ is already null and the sprite is left alone.
    if (target_ && sprite_ && originalFrame_) sprite_->setSpriteFrame(originalFrame_);
    safeRelease(originalFrame_);
    sprite_ = nullptr;
    ActionInterval::stop();
}

void Animate::update(float t) {
    if (!target_ || !sprite_) return;
    const unsigned int run = currentRun();
    // The progress through the current loop; at the end, the last loop runs out to its last frame.
    float local = 1.0f;
    if (t < 1.0f) {
        // With 2 loops, t = 0.75 gives progress 1.5, so loop 1 at position 0.5. Entering another
        // loop resets the cursor, and frames of the previous loop not yet shown are skipped.
        float progress = std::max(0.0f, t) * static_cast<float>(animation_->getLoops());
        unsigned int loop = static_cast<unsigned int>(progress);
        if (loop != loop_) {
            loop_ = loop;
            nextFrame_ = 0;
        }
        local = progress - static_cast<float>(loop);
    }
    const std::vector<AnimationFrame*>& frames = animation_->getFrames();
    // A long step can make several frames due; they are set in order, so their callbacks still
    // run. The cursor does not move back within a loop. Both sizes are checked because the
    // animation may have gained or lost frames since the start.
    while (nextFrame_ < frames.size() && nextFrame_ < frameStarts_.size() && frameStarts_[nextFrame_] <= local) {
        const AnimationFrame* frame = frames[nextFrame_++];
        sprite_->setSpriteFrame(frame->getSpriteFrame());
        if (frameShown_ && !frame->getUserInfo().isNone()) {
            // The copy keeps the callable alive while it runs, even if it replaces frameShown_.
            FrameShown callback = frameShown_;
            callback(sprite_, frame);
            // The callback may have stopped the action, which clears sprite_, or restarted it,
            // which resets the cursor; this pass must not go on in either case.
            if (!isSameRun(run)) return;
        }
    }
}

}  // namespace engine
