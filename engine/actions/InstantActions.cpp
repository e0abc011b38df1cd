/*
 * Applies one change to the target, or makes one call, each time update() runs; the progress value
 * is ignored. Nothing is recorded about the target's earlier state, so a reverse is a fixed
 * counterpart, the same action again, or null, and not an undo. Without a target the updates do
 * nothing, except that CallFunc still calls its function.
 */
#include "engine/actions/InstantActions.h"

#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/sprites/Sprite.h"

namespace engine {

Show* Show::create() {
    return autoreleased(new Show());
}

Show* Show::clone() const {
    return create();
}

// The Hide makes the node invisible even if it was visible before the Show ran.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float) {
    if (target_) target_->setVisible(true);
}

Hide* Hide::create() {
    return autoreleased(new Hide());
}

Hide* Hide::clone() const {
    return create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float) {
    if (target_) target_->setVisible(false);
}

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new ToggleVisibility());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return create();
}

// Toggling twice gives back the first state, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const {
    return create();
}

void ToggleVisibility::update(float) {
    if (target_) target_->setVisible(!target_->isVisible());
}

Place* Place::create(const Vec2& position) {
    return autoreleased(new Place(position));
}

Place* Place::clone() const {
    return create(position_);
}

// The position before the move is not kept, so there is nothing to go back to. A Sequence or Spawn
// holding a Place therefore has a null reverse too.
Place* Place::reverse() const {
    log("Place: has no reverse");
    return nullptr;
}

void Place::update(float) {
    if (target_) target_->setPosition(position_);
}

namespace {

// A missing target gives null silently; a target of another type gives null with a log line at
// every update.
Sprite* spriteOf(Node* target, const char* action) {
    if (!target) return nullptr;
    auto* sprite = dynamic_cast<Sprite*>(target);
    if (!sprite) log("%s: the target is not a sprite", action);
    return sprite;
}

}  // namespace

FlipX* FlipX::create(bool flipped) {
    return autoreleased(new FlipX(flipped));
}

FlipX* FlipX::clone() const {
    return create(flipped_);
}

// Sets the opposite flag, whatever the sprite's flip was before the forward action.
FlipX* FlipX::reverse() const {
    return create(!flipped_);
}

void FlipX::update(float) {
    if (Sprite* sprite = spriteOf(target_, "FlipX")) sprite->setFlippedX(flipped_);
}

FlipY* FlipY::create(bool flipped) {
    return autoreleased(new FlipY(flipped));
}

FlipY* FlipY::clone() const {
    return create(flipped_);
}

FlipY* FlipY::reverse() const {
    return create(!flipped_);
}

void FlipY::update(float) {
    if (Sprite* sprite = spriteOf(target_, "FlipY")) sprite->setFlippedY(flipped_);
}

CallFunc* CallFunc::create(const std::function<void()>& function) {
    return autoreleased(new CallFunc(function));
}

CallFunc* CallFunc::clone() const {
    return create(function_);
}

CallFunc* CallFunc::reverse() const {
    return clone();
}

// Needs no target, unlike the variants that pass the node on.
void CallFunc::update(float) {
    // A copy: the call may release this action (by stopping it), and the function object with it.
    if (!function_) return;
    std::function<void()> function = function_;
    function();
}

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& function) {
    return autoreleased(new CallFuncN(function));
}

CallFuncN* CallFuncN::clone() const {
    return create(function_);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::update(float) {
    if (!function_ || !target_) return;
    // Copied for the same reason as in CallFunc: the call may release this action.
    std::function<void(Node*)> function = function_;
    function(target_);
}

CallFuncND* CallFuncND::create(const std::function<void(Node*, void*)>& function, void* data) {
    return autoreleased(new CallFuncND(function, data));
}

// The copy gets the same data pointer, so what it points to must outlive every clone and reverse
// that may still run.
CallFuncND* CallFuncND::clone() const {
    return create(function_, data_);
}

CallFuncND* CallFuncND::reverse() const {
    return clone();
}

void CallFuncND::update(float) {
    if (!function_ || !target_) return;
    std::function<void(Node*, void*)> function = function_;
    function(target_, data_);
}

RemoveSelf* RemoveSelf::create(bool cleanup) {
    return autoreleased(new RemoveSelf(cleanup));
}

RemoveSelf* RemoveSelf::clone() const {
    return create(cleanup_);
}

RemoveSelf* RemoveSelf::reverse() const {
    return clone();
}

// The removal comes last and no member is read after it, since cleanup stops the node's actions,
// this one among them.
void RemoveSelf::update(float) {
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}

}  // namespace engine
