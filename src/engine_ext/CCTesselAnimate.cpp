/*
 * Plays a frame-part animation on a sprite by turning the action's progress, 0 to 1, into a tick
 * and the tick into a step. The init methods retain the animation and add up its ticks,
 * startWithTarget finds the sprite and update picks the step to show. When restoring is asked for,
 * startWithTarget also retains the frame on display and stop puts it back. Init has to come before
 * the rest, since update relies on the animation and the tick total. On a target of another type
 * the action changes nothing.
 */
#include "src/engine_ext/CCTesselAnimate.h"

#include <algorithm>
#include <vector>

#include "engine/base/Log.h"
#include "src/engine_ext/CCSpritePartFrame.h"
#include "src/engine_ext/CCTesselAnimation.h"
#include "src/engine_ext/CCTesselSprite.h"
#include "src/engine_ext/IActorNotify.h"
#include "src/engine_ext/TesselSpriteInfo.h"

namespace {

// A step's duration as ticks: the data may hold negative durations, which count as none.
long long StepTicks(const CCSpritePartFrame* frame) {
    return std::max(frame->GetStepInfo()->duration, 0);
}

}  // namespace

CCTesselAnimate::CCTesselAnimate() : ActionInterval(0.0f) {}

CCTesselAnimate::~CCTesselAnimate() {
    engine::safeRelease(m_startFrame);
    engine::safeRelease(m_animation);
}

bool CCTesselAnimate::initWithDuration(float duration, CCTesselAnimation* animation, bool restore) {
    if (animation == nullptr) return false;
    setDuration(duration);
    engine::assignRetained(m_animation, animation);
    m_restore = restore;
    long long total = 0;
    for (const CCSpritePartFrame* frame : animation->GetFrames()) {
        // The total covers only the steps before the first one without step info.
        if (frame->GetStepInfo() == nullptr) break;
        total += StepTicks(frame);
    }
    // Summed in 64 bits, then capped to what the 32-bit total can hold.
    m_totalTicks = static_cast<unsigned int>(std::min<long long>(total, 0xffffffffLL));
    return true;
}

bool CCTesselAnimate::initWithAnimation(CCTesselAnimation* animation, bool restore, float rate) {
    if (!initWithDuration(0.0f, animation, restore)) return false;
    // Written as a negation so that NaN falls back to 1 as well, like zero and negative rates.
    if (!(rate > 0.0f)) rate = 1.0f;
    // The total is known only after initWithDuration, hence the 0 passed above. 30 ticks of 0.1 at
    // a rate of 2 last 1.5.
    setDuration(static_cast<float>(m_totalTicks) * animation->GetTickLength() / rate);
    return true;
}

CCTesselAnimate* CCTesselAnimate::actionWithAnimation(CCTesselAnimation* animation, bool restore, float rate) {
    if (animation == nullptr) {
        engine::log("CCTesselAnimate: no animation");
        return nullptr;
    }
    CCTesselAnimate* action = new CCTesselAnimate();
    action->initWithAnimation(animation, restore, rate);
    return engine::autoreleased(action);
}

CCTesselAnimate* CCTesselAnimate::actionWithAnimation(CCTesselAnimation* animation, float rate) {
    return actionWithAnimation(animation, false, rate);
}

CCTesselAnimate* CCTesselAnimate::actionWithDuration(float duration, CCTesselAnimation* animation, bool restore) {
    if (animation == nullptr) {
        engine::log("CCTesselAnimate: no animation");
        return nullptr;
    }
    CCTesselAnimate* action = new CCTesselAnimate();
    action->initWithDuration(duration, animation, restore);
    return engine::autoreleased(action);
}

CCTesselAnimate* CCTesselAnimate::clone() const {
    // The duration already includes the rate, so it is passed on unchanged; both actions use the
    // same animation.
    return actionWithDuration(getDuration(), m_animation, m_restore);
}

// Copies and turns round only the list of steps; the steps themselves are shared, and the duration
// stays the same.
CCTesselAnimate* CCTesselAnimate::reverse() const {
    std::vector<CCSpritePartFrame*> frames = m_animation->GetFrames();
    std::reverse(frames.begin(), frames.end());
    CCTesselAnimation* reversed =
        CCTesselAnimation::animationWithName(m_animation->GetName(), m_animation->GetTickLength(), frames);
    return actionWithDuration(getDuration(), reversed, m_restore);
}

void CCTesselAnimate::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_sprite = dynamic_cast<CCTesselSprite*>(target);
    engine::safeRelease(m_startFrame);
    if (m_sprite == nullptr) {
        engine::log("CCTesselAnimate: the target is not a frame-part sprite");
        return;
    }
    if (IActorNotify* notify = m_sprite->GetActorNotify()) notify->SetAnimNotifyStop(false);
    // Taken before the first update changes what the sprite shows.
    if (m_restore) engine::assignRetained(m_startFrame, m_sprite->displayedPartFrame());
}

void CCTesselAnimate::stop() {
    if (target_ != nullptr && m_sprite != nullptr) {
        // Done while the target and the sprite are still set; the base class's stop comes last.
        if (m_startFrame != nullptr) m_sprite->setDisplayPartFrame(m_startFrame);
        if (IActorNotify* notify = m_sprite->GetActorNotify()) notify->SetAnimNotifyStop(true);
    }
    engine::safeRelease(m_startFrame);
    m_sprite = nullptr;
    ActionInterval::stop();
}

void CCTesselAnimate::update(float t) {
    if (target_ == nullptr || m_sprite == nullptr) return;
    const std::vector<CCSpritePartFrame*>& frames = m_animation->GetFrames();
    if (frames.empty()) return;
    long long index = static_cast<long long>(std::max(t, 0.0f) * static_cast<float>(m_totalTicks));
    // With steps of 4 and 6 ticks, t = 0.5 gives index 5: the first step's last tick is 3, the
    // second's is 9, so the second is shown. The cap keeps t = 1 on tick 9. When the total is 0
    // the index becomes -1, which the first step with step info already meets.
    index = std::min(index, static_cast<long long>(m_totalTicks) - 1);
    // The first step whose last tick reaches the index; steps without step info are passed over.
    CCSpritePartFrame* shown = nullptr;
    long long end = 0;
    for (CCSpritePartFrame* frame : frames) {
        shown = frame;
        if (frame->GetStepInfo() == nullptr) continue;
        end += StepTicks(frame);
        if (end - 1 >= index) break;
    }
    // A step usually spans several updates, so the sprite is touched only when the step changes.
    if (!m_sprite->isPartFrameDisplayed(shown)) m_sprite->setDisplayPartFrame(shown);
}
