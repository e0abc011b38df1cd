#pragma once

#include <functional>

#include "engine/actions/ActionInstant.h"
#include "engine/base/Geometry.h"

namespace engine {

// The instant changes: visibility, position, flips, callbacks and removal. Each does its work in update().

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;  // a Hide
    void update(float t) override;

private:
    Show() = default;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;  // a Show
    void update(float t) override;

private:
    Hide() = default;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;

private:
    ToggleVisibility() = default;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override;  // null
    void update(float t) override;

private:
    explicit Place(const Vec2& position) : position_(position) {}

    Vec2 position_;
};

// Mirror a sprite (on other nodes they do nothing, with a log line).
class FlipX : public ActionInstant {
public:
    static FlipX* create(bool flipped);
    FlipX* clone() const override;
    FlipX* reverse() const override;  // the opposite flip
    void update(float t) override;

private:
    explicit FlipX(bool flipped) : flipped_(flipped) {}

    bool flipped_;
};

class FlipY : public ActionInstant {
public:
    static FlipY* create(bool flipped);
    FlipY* clone() const override;
    FlipY* reverse() const override;
    void update(float t) override;

private:
    explicit FlipY(bool flipped) : flipped_(flipped) {}

    bool flipped_;
};

// Calls a function. The function may stop or run actions on any node, this one's included, and remove
// the node: the manager and the composites are built for it.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& function);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;  // the same call
    void update(float t) override;

private:
    explicit CallFunc(const std::function<void()>& function) : function_(function) {}

    std::function<void()> function_;
};

// Calls a function with the target node.
class CallFuncN : public ActionInstant {
public:
    static CallFuncN* create(const std::function<void(Node*)>& function);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void update(float t) override;

private:
    explicit CallFuncN(const std::function<void(Node*)>& function) : function_(function) {}

    std::function<void(Node*)> function_;
};

// Calls a function with the target node and a value given when the action was made (not owned).
class CallFuncND : public ActionInstant {
public:
    static CallFuncND* create(const std::function<void(Node*, void*)>& function, void* data);
    CallFuncND* clone() const override;
    CallFuncND* reverse() const override;
    void update(float t) override;

private:
    CallFuncND(const std::function<void(Node*, void*)>& function, void* data) : function_(function), data_(data) {}

    std::function<void(Node*, void*)> function_;
    void* data_;
};

// Removes the target from its parent, with cleanup (its actions stop) unless asked otherwise.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;  // the same removal
    void update(float t) override;

private:
    explicit RemoveSelf(bool cleanup) : cleanup_(cleanup) {}

    bool cleanup_;
};

}  // namespace engine
