/*
 * Turns a tween type number and a progress value into eased progress. armatureTween picks the
 * curve: the circular ones are worked out here, the power ones come from rateIn and rateInOut with
 * a rate of 2 to 5, and the rest go to the shared easing functions. Nothing is stored between
 * calls.
 */
#include "engine/armature/TweenFunction.h"

#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/armature/AnimationData.h"

namespace engine {

namespace {

float circIn(float t) {
    return 1.0f - std::sqrt(1.0f - t * t);
}
// For t in 0..1 the shifted value lies in -1..0, and squaring drops its sign: 0.4 gives sqrt(1 -
// 0.36) = 0.8.
float circOut(float t) {
    t -= 1.0f;
    return std::sqrt(1.0f - t * t);
}
// Each half runs a whole curve at half height, meeting at 0.5: t = 0.3 gives 0.5 * circIn(0.6) =
// 0.1, and t = 0.7 gives 0.5 * circOut(0.4) + 0.5 = 0.9.
float circInOut(float t) {
    t *= 2.0f;
    if (t < 1.0f) return 0.5f * circIn(t);
    return 0.5f * circOut(t - 1.0f) + 0.5f;
}

}  // namespace

float armatureTween(int tweenType, float t) {
    using easing::rateIn;
    using easing::rateInOut;
    switch (static_cast<TweenType>(tweenType)) {
        case TweenType::SineEaseIn:
            return easing::sineIn(t);
        case TweenType::SineEaseOut:
            return easing::sineOut(t);
        case TweenType::SineEaseInOut:
            return easing::sineInOut(t);
        case TweenType::QuadEaseIn:
            return rateIn(t, 2.0f);
        case TweenType::QuadEaseOut:
            // Ease-out is the ease-in curve mirrored in both time and value; the cubic, quartic
            // and quintic cases do the same.
            return 1.0f - rateIn(1.0f - t, 2.0f);
        case TweenType::QuadEaseInOut:
            return rateInOut(t, 2.0f);
        case TweenType::CubicEaseIn:
            return rateIn(t, 3.0f);
        case TweenType::CubicEaseOut:
            return 1.0f - rateIn(1.0f - t, 3.0f);
        case TweenType::CubicEaseInOut:
            return rateInOut(t, 3.0f);
        case TweenType::QuartEaseIn:
            return rateIn(t, 4.0f);
        case TweenType::QuartEaseOut:
            return 1.0f - rateIn(1.0f - t, 4.0f);
        case TweenType::QuartEaseInOut:
            return rateInOut(t, 4.0f);
        case TweenType::QuintEaseIn:
            return rateIn(t, 5.0f);
        case TweenType::QuintEaseOut:
            return 1.0f - rateIn(1.0f - t, 5.0f);
        case TweenType::QuintEaseInOut:
            return rateInOut(t, 5.0f);
        case TweenType::ExpoEaseIn:
            return easing::exponentialIn(t);
        case TweenType::ExpoEaseOut:
            return easing::exponentialOut(t);
        case TweenType::ExpoEaseInOut:
            return easing::exponentialInOut(t);
        case TweenType::CircEaseIn:
            return circIn(t);
        case TweenType::CircEaseOut:
            return circOut(t);
        case TweenType::CircEaseInOut:
            return circInOut(t);
        case TweenType::ElasticEaseIn:
            return easing::elasticIn(t, kEaseElasticPeriod);
        case TweenType::ElasticEaseOut:
            return easing::elasticOut(t, kEaseElasticPeriod);
        case TweenType::ElasticEaseInOut:
            return easing::elasticInOut(t, kEaseElasticPeriod);
        case TweenType::BackEaseIn:
            return easing::backIn(t);
        case TweenType::BackEaseOut:
            return easing::backOut(t);
        case TweenType::BackEaseInOut:
            return easing::backInOut(t);
        case TweenType::BounceEaseIn:
            return easing::bounceIn(t);
        case TweenType::BounceEaseOut:
            return easing::bounceOut(t);
        case TweenType::BounceEaseInOut:
            return easing::bounceInOut(t);
        default:
            return t;
    }
}

}  // namespace engine
