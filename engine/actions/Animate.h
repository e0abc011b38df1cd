#pragma once

#include <functional>
#include <vector>

#include "engine/actions/ActionInterval.h"

namespace engine {

class Animation;
class AnimationFrame;
class Sprite;
class SpriteFrame;

// Plays a frame animation (retained) on a sprite: over the animation's duration times its loops, each
// frame is shown when the progress through the current loop reaches the frame's start (its share of
// the delay units before it). A step that passes several frames shows each in turn, so none of their
// frame callbacks is missed. With the animation's restore flag the sprite gets back the frame it had
// when the action started, when the action stops. On a target that is not a sprite it does nothing
// (with a log line).
class Animate : public ActionInterval {
public:
    // Called when a frame with user information is shown.
    using FrameShown = std::function<void(Sprite*, const AnimationFrame*)>;

    // Null (with a log line) without an animation.
    static Animate* create(Animation* animation);

    ~Animate() override;
    Animation* getAnimation() const { return animation_; }
    void setFrameShown(const FrameShown& callback) { frameShown_ = callback; }

    Animate* clone() const override;
    // The frames in reverse order, same timing and settings.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    explicit Animate(Animation* animation);

    Animation* animation_;
    std::vector<float> frameStarts_;  // fraction of one loop at which each frame is shown, taken at start
    FrameShown frameShown_;
    Sprite* sprite_ = nullptr;              // the target as a sprite
    SpriteFrame* originalFrame_ = nullptr;  // retained while running, with the restore flag
    size_t nextFrame_ = 0;
    unsigned int loop_ = 0;
};

}  // namespace engine
