#pragma once

#include "engine/actions/ActionInterval.h"

namespace engine {

// Easing: a decorator that runs a timed action (retained) over the same duration, its progress bent by a
// curve: the inner action gets update(ease(t)). Curves start at 0 and end at 1; elastic and back curves
// pass outside 0..1 on the way. A new curve is a subclass overriding ease(). Reverses run the reversed
// inner action with the mirrored curve (in <-> out).
class ActionEase : public ActionInterval {
public:
    ~ActionEase() override;
    ActionInterval* getInnerAction() const { return inner_; }
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    ActionEase* clone() const override = 0;
    ActionEase* reverse() const override = 0;
    // The curve itself.
    virtual float ease(float t) const = 0;

protected:
    explicit ActionEase(ActionInterval* action);

    ActionInterval* inner_;
};

// The curves as plain functions of t, shared by the decorators and handy elsewhere.
namespace easing {
float rateIn(float t, float rate);     // t^rate
float rateOut(float t, float rate);    // t^(1/rate)
float rateInOut(float t, float rate);  // t^rate in each half, mirrored
float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);
float exponentialIn(float t);  // 2^(10(t-1)), exactly 0 at 0
float exponentialOut(float t);
float exponentialInOut(float t);
float elasticIn(float t, float period);
float elasticOut(float t, float period);
float elasticInOut(float t, float period);
float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);
float backIn(float t);
float backOut(float t);
float backInOut(float t);
}  // namespace easing

// Rate curves: power `rate` (EaseIn(action, 2) is the quadratic ease in, 3 the cubic, ...).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    EaseRateAction(ActionInterval* action, float rate) : ActionEase(action), rate_(rate) {}

    float rate_;
};

// A curve class with a parameter: its name, its base and the creator's parameter.
#define ENGINE_EASE_ACTION_WITH(Name, Base, parameter)                     \
    class Name : public Base {                                             \
    public:                                                                \
        static Name* create(ActionInterval* action, parameter);            \
        Name* clone() const override;                                      \
        ActionEase* reverse() const override;                              \
        float ease(float t) const override;                                \
                                                                           \
    private:                                                               \
        Name(ActionInterval* action, float value) : Base(action, value) {} \
    };

ENGINE_EASE_ACTION_WITH(EaseIn, EaseRateAction, float rate)
ENGINE_EASE_ACTION_WITH(EaseOut, EaseRateAction, float rate)
ENGINE_EASE_ACTION_WITH(EaseInOut, EaseRateAction, float rate)

// Elastic curves: `period` is the length of one swing as a fraction of the duration.
constexpr float kEaseElasticPeriod = 0.3f;

class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return period_; }

protected:
    EaseElastic(ActionInterval* action, float period) : ActionEase(action), period_(period) {}

    float period_;
};

ENGINE_EASE_ACTION_WITH(EaseElasticIn, EaseElastic, float period = kEaseElasticPeriod)
ENGINE_EASE_ACTION_WITH(EaseElasticOut, EaseElastic, float period = kEaseElasticPeriod)
ENGINE_EASE_ACTION_WITH(EaseElasticInOut, EaseElastic, float period = kEaseElasticPeriod)

#define ENGINE_EASE_ACTION(Name)                                      \
    class Name : public ActionEase {                                  \
    public:                                                           \
        static Name* create(ActionInterval* action);                  \
        Name* clone() const override;                                 \
        ActionEase* reverse() const override;                         \
        float ease(float t) const override;                           \
                                                                      \
    private:                                                          \
        explicit Name(ActionInterval* action) : ActionEase(action) {} \
    };

ENGINE_EASE_ACTION(EaseSineIn)
ENGINE_EASE_ACTION(EaseSineOut)
ENGINE_EASE_ACTION(EaseSineInOut)
ENGINE_EASE_ACTION(EaseExponentialIn)
ENGINE_EASE_ACTION(EaseExponentialOut)
ENGINE_EASE_ACTION(EaseExponentialInOut)
ENGINE_EASE_ACTION(EaseBounceIn)
ENGINE_EASE_ACTION(EaseBounceOut)
ENGINE_EASE_ACTION(EaseBounceInOut)
ENGINE_EASE_ACTION(EaseBackIn)
ENGINE_EASE_ACTION(EaseBackOut)
ENGINE_EASE_ACTION(EaseBackInOut)

#undef ENGINE_EASE_ACTION_WITH
#undef ENGINE_EASE_ACTION

}  // namespace engine
