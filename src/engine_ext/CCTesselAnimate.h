#pragma once

#include "engine/actions/ActionInterval.h"

class CCSpritePartFrame;
class CCTesselAnimation;
class CCTesselSprite;

// Plays a frame-part animation (retained) on a CCTesselSprite over the action's duration: at each step
// the step whose ticks cover the elapsed share of the animation's ticks is shown (only when it is not
// shown already, so its frame event is raised once). Starting tells the sprite's actor the animation
// runs (SetAnimNotifyStop(false)), stopping that it stopped (true), after showing again, with the
// restore flag, the step the sprite showed when the action started. On another target it does nothing
// (with a log line).
class CCTesselAnimate : public engine::ActionInterval {
public:
    // Over the animation's ticks times its tick length, divided by the rate (a rate <= 0 counts as 1).
    // Autoreleased; null (with a log line) without an animation.
    static CCTesselAnimate* actionWithAnimation(CCTesselAnimation* animation, bool restore, float rate);
    static CCTesselAnimate* actionWithAnimation(CCTesselAnimation* animation, float rate);
    // Over `duration` seconds, the steps keeping their relative lengths.
    static CCTesselAnimate* actionWithDuration(float duration, CCTesselAnimation* animation, bool restore);

    ~CCTesselAnimate() override;
    // What the creators do; false without an animation.
    bool initWithAnimation(CCTesselAnimation* animation, bool restore, float rate);
    bool initWithDuration(float duration, CCTesselAnimation* animation, bool restore);

    CCTesselAnimation* GetAnimation() const { return m_animation; }
    // The sum of the step durations up to the first step without step info.
    unsigned int GetTotalTicks() const { return m_totalTicks; }
    bool GetRestore() const { return m_restore; }

    CCTesselAnimate* clone() const override;
    // The steps in reverse order, same duration and restore flag.
    CCTesselAnimate* reverse() const override;
    void startWithTarget(engine::Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    CCTesselAnimate();

    CCTesselAnimation* m_animation = nullptr;  // retained
    unsigned int m_totalTicks = 0;
    bool m_restore = false;
    CCSpritePartFrame* m_startFrame = nullptr;  // retained while running, with the restore flag
    CCTesselSprite* m_sprite = nullptr;         // the target as a frame-part sprite
};
