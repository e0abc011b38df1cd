/*
 * Changes a node's position, scale, rotation, color, opacity or visibility over time. In general
 * startWithTarget() records the start value and update(t) computes the new value from that start,
 * so steps may be skipped, repeated or run backward without adding up errors; it must therefore
 * run before update(). MoveBy also takes in movement from elsewhere. Actions toward a fixed end
 * log and return null from reverse(), while relative ones negate or invert their change.
 */
#include "engine/actions/IntervalActions.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/nodes/Node.h"

namespace engine {

namespace {

// A channel value start + change × t, truncated and kept in 0..255.
unsigned char channel(float value) {
    // Written as a negated test so that NaN gives 0 too. Both limits come before the cast, because
    // converting a float outside the type's range is undefined.
    if (!(value > 0.0f)) return 0;
    if (value >= 255.0f) return 255;
    return static_cast<unsigned char>(value);
}

// The difference is taken as int and can be negative: from 200 to 100 at t = 0.25 gives 175.
unsigned char between(unsigned char from, unsigned char to, float t) {
    return channel(static_cast<float>(from) + static_cast<float>(to - from) * t);
}

// Gives the null the caller's own type, so each reverse() can return it directly.
template <typename T>
T* noReverse(const char* name) {
    log("%s: has no reverse", name);
    return nullptr;
}

}  // namespace

// MoveBy

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

MoveBy* MoveBy::clone() const {
    return create(getDuration(), delta_);
}

MoveBy* MoveBy::reverse() const {
    return create(getDuration(), Vec2(-delta_.x, -delta_.y));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Both start equal, so the first update sees no outside movement.
    previous_ = start_ = target->getPosition();
}

// Lets several moves on one node add up. With a delta of 10 from 0, t = 0.5 sets 5; if something
// else then adds 3, the node is at 8, the start becomes 3 and the move ends at 13.
void MoveBy::update(float t) {
    if (!target_) return;
    // What else moved the node since the last step shifts this move's start.
    start_ = start_ + (target_->getPosition() - previous_);
    Vec2 position = start_ + delta_ * t;
    target_->setPosition(position);
    // Keeps the position just set, so the next difference holds only what others changed.
    previous_ = position;
}

// MoveTo

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

MoveTo* MoveTo::clone() const {
    return create(getDuration(), end_);
}

MoveTo* MoveTo::reverse() const {
    return noReverse<MoveTo>("MoveTo");
}

// The delta depends on where the node is now, so it is worked out at each start. The update is
// MoveBy's, so movement from elsewhere during the run shifts the end point by the same amount.
void MoveTo::startWithTarget(Node* target) {
    MoveBy::startWithTarget(target);
    delta_ = end_ - target->getPosition();
}

// ScaleTo

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

ScaleTo* ScaleTo::clone() const {
    return create(getDuration(), endX_, endY_);
}

ScaleTo* ScaleTo::reverse() const {
    return noReverse<ScaleTo>("ScaleTo");
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
    deltaX_ = endX_ - startX_;
    deltaY_ = endY_ - startY_;
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(startX_ + deltaX_ * t);
    target_->setScaleY(startY_ + deltaY_ * t);
}

// ScaleBy

ScaleBy* ScaleBy::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleBy(duration, scaleX, scaleY));
}

ScaleBy* ScaleBy::clone() const {
    return create(getDuration(), endX_, endY_);
}

// The inverse factor undoes the scaling: a factor of 2 is reversed by 0.5.
ScaleBy* ScaleBy::reverse() const {
    return create(getDuration(), 1.0f / endX_, 1.0f / endY_);
}

// Here the end values are factors: scale 2 with factor 1.5 gives a delta of 1 and ends at 3. The
// base call must come first, as it records the start scale and sets deltas that are replaced here.
void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    deltaX_ = startX_ * endX_ - startX_;
    deltaY_ = startY_ * endY_ - startY_;
}

// RotateTo

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

RotateTo* RotateTo::clone() const {
    return create(getDuration(), end_);
}

RotateTo* RotateTo::reverse() const {
    return noReverse<RotateTo>("RotateTo");
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start within one turn, then the shorter way to the end (at most half a turn either side).
    start_ = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, corrected to 20, so the node turns on to 370, which
    // looks the same as 10.
    delta_ = end_ - start_;
    if (delta_ > 180.0f) delta_ -= 360.0f;
    if (delta_ < -180.0f) delta_ += 360.0f;
}

void RotateTo::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// RotateBy

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

RotateBy* RotateBy::clone() const {
    return create(getDuration(), delta_);
}

RotateBy* RotateBy::reverse() const {
    return create(getDuration(), -delta_);
}

// The start is not reduced to one turn and the delta is used in full, so 720 degrees makes two
// whole turns.
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
}

void RotateBy::update(float t) {
    if (target_) target_->setRotation(start_ + delta_ * t);
}

// TintTo

TintTo* TintTo::create(float duration, unsigned char red, unsigned char green, unsigned char blue) {
    return autoreleased(new TintTo(duration, Color3B(red, green, blue)));
}

TintTo* TintTo::clone() const {
    return create(getDuration(), end_.r, end_.g, end_.b);
}

TintTo* TintTo::reverse() const {
    return noReverse<TintTo>("TintTo");
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        Color3B(between(start_.r, end_.r, t), between(start_.g, end_.g, t), between(start_.b, end_.b, t)));
}

// TintBy

TintBy* TintBy::create(float duration, short deltaRed, short deltaGreen, short deltaBlue) {
    return autoreleased(new TintBy(duration, deltaRed, deltaGreen, deltaBlue));
}

TintBy* TintBy::clone() const {
    return create(getDuration(), deltaR_, deltaG_, deltaB_);
}

// Negating a short gives an int, hence the casts back.
TintBy* TintBy::reverse() const {
    return create(getDuration(), static_cast<short>(-deltaR_), static_cast<short>(-deltaG_),
                  static_cast<short>(-deltaB_));
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    auto add = [t](unsigned char from, short delta) {
        return channel(static_cast<float>(from) + static_cast<float>(delta) * t);
    };
    target_->setColor(Color3B(add(start_.r, deltaR_), add(start_.g, deltaG_), add(start_.b, deltaB_)));
}

// FadeTo, FadeIn, FadeOut

FadeTo* FadeTo::create(float duration, unsigned char opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

FadeTo* FadeTo::clone() const {
    return create(getDuration(), end_);
}

FadeTo* FadeTo::reverse() const {
    return noReverse<FadeTo>("FadeTo");
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (target_) target_->setOpacity(between(start_, end_, t));
}

FadeIn* FadeIn::create(float duration) {
    return autoreleased(new FadeIn(duration));
}

FadeIn* FadeIn::clone() const {
    return create(getDuration());
}

// FadeIn and FadeOut reverse into each other, unlike a plain FadeTo, which has no reverse.
FadeTo* FadeIn::reverse() const {
    return FadeOut::create(getDuration());
}

FadeOut* FadeOut::create(float duration) {
    return autoreleased(new FadeOut(duration));
}

FadeOut* FadeOut::clone() const {
    return create(getDuration());
}

FadeTo* FadeOut::reverse() const {
    return FadeIn::create(getDuration());
}

// Blink

Blink* Blink::create(float duration, unsigned int times) {
    return autoreleased(new Blink(duration, times));
}

Blink* Blink::clone() const {
    return create(getDuration(), times_);
}

Blink* Blink::reverse() const {
    return clone();
}

void Blink::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    originalVisible_ = target->isVisible();
}

// The last update may leave the node hidden, so the visibility from the start is put back here,
// also when the action is cut short.
void Blink::stop() {
    if (target_) target_->setVisible(originalVisible_);
    ActionInterval::stop();
}

// Each blink is hidden for its first half and shown for the second. With 2 times a slice is 0.5: t
// = 0.1 hides the node, t = 0.3 shows it, and t = 1 leaves a remainder of 0, which hides it until
// stop(). The check for 0 times guards the division.
void Blink::update(float t) {
    if (!target_ || times_ == 0) return;
    float slice = 1.0f / static_cast<float>(times_);
    float into = std::fmod(t, slice);
    target_->setVisible(into > slice / 2.0f);
}

// DelayTime

DelayTime* DelayTime::create(float duration) {
    return autoreleased(new DelayTime(duration));
}

DelayTime* DelayTime::clone() const {
    return create(getDuration());
}

DelayTime* DelayTime::reverse() const {
    return clone();
}

// Only the duration matters; Sequence and Spawn use it to fill time.
void DelayTime::update(float) {}

}  // namespace engine
