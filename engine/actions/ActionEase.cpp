/*
 * Runs a timed action along a curve. The wrapper is stepped like other timed actions, bends its
 * own t with ease(t) and hands the result to the inner action's update. The inner action is
 * started and stopped together with the wrapper but is not stepped, so its own clock stands still.
 * The curves are stateless functions in the easing namespace, and two macros tie each one to a
 * class by generating create, clone, reverse and ease.
 */
#include "engine/actions/ActionEase.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kHalfPi = kPi / 2.0f;
constexpr float kBack = 1.70158f;  // the classic 10% overshoot
// The in-out curve halves the height of each half, which would also halve the overshoot. The
// larger constant, about 2.595, brings it back to roughly 10% of the full range.
constexpr float kBackInOut = kBack * 1.525f;

// Returns true when the creator has to give up. The creators call it before the constructor, which
// reads the action's duration straight away.
bool refuseNull(const ActionInterval* action, const char* name) {
    if (action) return false;
    log("%s::create: null action", name);
    return true;
}

}  // namespace

// The duration is copied here, so a later setDuration on the inner action does not change the
// wrapper's length.
ActionEase::ActionEase(ActionInterval* action) : ActionInterval(action->getDuration()), inner_(action) {
    inner_->retain();
}

ActionEase::~ActionEase() {
    inner_->release();
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action is stopped before the base class forgets the target, because target_ is
    // what shows that a run is going on. Without a running target the inner stop is skipped.
    if (target_) inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (target_) inner_->update(ease(t));
}

namespace easing {

// A fractional rate needs t >= 0, since std::pow gives NaN for a negative base with a fractional
// exponent.
float rateIn(float t, float rate) {
    return std::pow(t, rate);
}

float rateOut(float t, float rate) {
    return std::pow(t, 1.0f / rate);
}

// Each half is a rate curve scaled to half size, the second one turned around the midpoint. With
// rate 2, t = 0.25 gives 0.5 * 0.5^2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875.
float rateInOut(float t, float rate) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

float sineIn(float t) {
    return 1.0f - std::cos(t * kHalfPi);
}

float sineOut(float t) {
    return std::sin(t * kHalfPi);
}

float sineInOut(float t) {
    return -0.5f * (std::cos(kPi * t) - 1.0f);
}

float exponentialIn(float t) {
    // The power alone would give 2^-10, about 0.001, at t = 0, so the inner action would not begin
    // exactly at its start.
    return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
}

float exponentialOut(float t) {
    // The formula stops at about 0.999 for t = 1; the special case makes the inner action land
    // exactly on its end.
    return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
}

float exponentialInOut(float t) {
    if (t == 0.0f || t == 1.0f) return t;
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * std::pow(2.0f, 10.0f * (t - 1.0f));
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (t - 1.0f)));
}

float elasticIn(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    // A quarter of a period shifts the sine so that it is at an extreme where the power is 1. At t
    // = 1 the formula reads -sin(-pi/2) = 1 and meets the end point. With period 0.3, t = 0.85
    // gives about -0.354, well below the start. The period must not be 0, as it is a divisor.
    float s = period / 4.0f;
    t -= 1.0f;
    return -std::pow(2.0f, 10.0f * t) * std::sin((t - s) * 2.0f * kPi / period);
}

float elasticOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    float s = period / 4.0f;
    return std::pow(2.0f, -10.0f * t) * std::sin((t - s) * 2.0f * kPi / period) + 1.0f;
}

float elasticInOut(float t, float period) {
    if (t == 0.0f || t == 1.0f) return t;
    float s = period / 4.0f;
    // Maps t to -1..1, growing in the first half and fading in the second. Both branches give 0.5
    // at the middle, so the halves join without a jump.
    t = t * 2.0f - 1.0f;
    float swing = std::sin((t - s) * 2.0f * kPi / period);
    if (t < 0.0f) return -0.5f * std::pow(2.0f, 10.0f * t) * swing;
    return 0.5f * std::pow(2.0f, -10.0f * t) * swing + 1.0f;
}

// Four parabolas of the same steepness, 7.5625 being 2.75 squared. Each later one is centred on
// its own low point, 0.75, 0.9375 and 0.984375, and they meet at height 1: at t = 1/2.75 the first
// gives 1 and the second gives 0.25 + 0.75. Changing one constant alone breaks the joins.
float bounceOut(float t) {
    if (t < 1.0f / 2.75f) return 7.5625f * t * t;
    if (t < 2.0f / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

float bounceIn(float t) {
    return 1.0f - bounceOut(1.0f - t);
}

float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(t * 2.0f);
    return 0.5f * bounceOut(t * 2.0f - 1.0f) + 0.5f;
}

// Dips to about -0.1 near t = 0.42 before rising, and ends at (kBack + 1) - kBack = 1.
float backIn(float t) {
    return t * t * ((kBack + 1.0f) * t - kBack);
}

float backOut(float t) {
    t -= 1.0f;
    return t * t * ((kBack + 1.0f) * t + kBack) + 1.0f;
}

float backInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return t * t * ((kBackInOut + 1.0f) * t - kBackInOut) / 2.0f;
    t -= 2.0f;
    return t * t * ((kBackInOut + 1.0f) * t + kBackInOut) / 2.0f + 1.0f;
}

}  // namespace easing

// The curves with a parameter: the class, the class its reverse uses, the curve, the parameter and the
// reverse's parameter.
#define ENGINE_EASE_DEFINE_WITH(Name, Reverse, curve, parameter, reversed) \
    Name* Name::create(ActionInterval* action, float value) {              \
        if (refuseNull(action, #Name)) return nullptr;                     \
        return autoreleased(new Name(action, value));                      \
    }                                                                      \
    Name* Name::clone() const {                                            \
        return create(inner_->clone(), parameter);                         \
    }                                                                      \
    ActionEase* Name::reverse() const {                                    \
        return Reverse::create(inner_->reverse(), reversed);               \
    }                                                                      \
    float Name::ease(float t) const {                                      \
        return easing::curve(t, parameter);                                \
    }

// EaseIn and EaseOut reverse into their own class with the rate inverted: EaseIn at rate 2 becomes
// EaseIn at rate 0.5, and reversing again restores 2. The elastic pair swaps In and Out and keeps
// the period. When the inner action has no reverse, its null reaches create, which logs and
// returns null.
ENGINE_EASE_DEFINE_WITH(EaseIn, EaseIn, rateIn, rate_, 1.0f / rate_)
ENGINE_EASE_DEFINE_WITH(EaseOut, EaseOut, rateOut, rate_, 1.0f / rate_)
ENGINE_EASE_DEFINE_WITH(EaseInOut, EaseInOut, rateInOut, rate_, rate_)
ENGINE_EASE_DEFINE_WITH(EaseElasticIn, EaseElasticOut, elasticIn, period_, period_)
ENGINE_EASE_DEFINE_WITH(EaseElasticOut, EaseElasticIn, elasticOut, period_, period_)
ENGINE_EASE_DEFINE_WITH(EaseElasticInOut, EaseElasticInOut, elasticInOut, period_, period_)

// The curves without a parameter: the class, the class its reverse uses, and the curve.
#define ENGINE_EASE_DEFINE(Name, Reverse, curve)       \
    Name* Name::create(ActionInterval* action) {       \
        if (refuseNull(action, #Name)) return nullptr; \
        return autoreleased(new Name(action));         \
    }                                                  \
    Name* Name::clone() const {                        \
        return create(inner_->clone());                \
    }                                                  \
    ActionEase* Name::reverse() const {                \
        return Reverse::create(inner_->reverse());     \
    }                                                  \
    float Name::ease(float t) const {                  \
        return easing::curve(t);                       \
    }

ENGINE_EASE_DEFINE(EaseSineIn, EaseSineOut, sineIn)
ENGINE_EASE_DEFINE(EaseSineOut, EaseSineIn, sineOut)
ENGINE_EASE_DEFINE(EaseSineInOut, EaseSineInOut, sineInOut)
ENGINE_EASE_DEFINE(EaseExponentialIn, EaseExponentialOut, exponentialIn)
ENGINE_EASE_DEFINE(EaseExponentialOut, EaseExponentialIn, exponentialOut)
ENGINE_EASE_DEFINE(EaseExponentialInOut, EaseExponentialInOut, exponentialInOut)
ENGINE_EASE_DEFINE(EaseBounceIn, EaseBounceOut, bounceIn)
ENGINE_EASE_DEFINE(EaseBounceOut, EaseBounceIn, bounceOut)
ENGINE_EASE_DEFINE(EaseBounceInOut, EaseBounceInOut, bounceInOut)
ENGINE_EASE_DEFINE(EaseBackIn, EaseBackOut, backIn)
ENGINE_EASE_DEFINE(EaseBackOut, EaseBackIn, backOut)
ENGINE_EASE_DEFINE(EaseBackInOut, EaseBackInOut, backInOut)

#undef ENGINE_EASE_DEFINE_WITH
#undef ENGINE_EASE_DEFINE

}  // namespace engine
