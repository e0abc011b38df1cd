#pragma once

#include "engine/base/Ref.h"
#include "engine/plist/PlistValue.h"

namespace engine {

class SpriteFrame;

// One step of a frame animation: the sprite frame shown (retained), how long it stays in delay units
// (the animation's delay per unit times this), and the user information an animation file attached to
// it (a dictionary, or nothing), which the animate action passes on when the frame is shown.
class AnimationFrame : public Ref {
public:
    // Null (with a log line) without a frame.
    static AnimationFrame* create(SpriteFrame* spriteFrame, float delayUnits, const PlistValue& userInfo = {});

    ~AnimationFrame() override;

    SpriteFrame* getSpriteFrame() const { return spriteFrame_; }
    void setSpriteFrame(SpriteFrame* spriteFrame);
    float getDelayUnits() const { return delayUnits_; }
    void setDelayUnits(float delayUnits) { delayUnits_ = delayUnits; }
    const PlistValue& getUserInfo() const { return userInfo_; }
    void setUserInfo(const PlistValue& userInfo) { userInfo_ = userInfo; }

    AnimationFrame* clone() const;

private:
    AnimationFrame(SpriteFrame* spriteFrame, float delayUnits, const PlistValue& userInfo);

    SpriteFrame* spriteFrame_ = nullptr;
    float delayUnits_ = 1.0f;
    PlistValue userInfo_;
};

}  // namespace engine
