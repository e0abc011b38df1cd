#pragma once

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"

namespace engine {

// The timed changes of a node's properties. "To" actions go from the value the target has when the
// action starts to the given one; "By" actions add the given change. Values are computed as
// start + change × t in single precision.

// Moves by a delta. Several moves can run on one node at once: each step adds what other changes did to
// the position since its own last step, so their deltas add up.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);

    MoveBy* clone() const override;
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), delta_(delta) {}

    Vec2 delta_;
    Vec2 start_;
    Vec2 previous_;
};

// Moves to a position (stacks with other moves like MoveBy, its delta fixed when it starts).
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);

    MoveTo* clone() const override;
    MoveTo* reverse() const override;  // null: no way back without knowing the start
    void startWithTarget(Node* target) override;

private:
    MoveTo(float duration, const Vec2& position) : MoveBy(duration, Vec2()), end_(position) {}

    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float scaleX, float scaleY);

    ScaleTo* clone() const override;
    ScaleTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float scaleX, float scaleY) : ActionInterval(duration), endX_(scaleX), endY_(scaleY) {}

    float endX_;
    float endY_;
    float startX_ = 1.0f;
    float startY_ = 1.0f;
    float deltaX_ = 0.0f;
    float deltaY_ = 0.0f;
};

// Multiplies the scale by the factors.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleBy* create(float duration, float scaleX, float scaleY);

    ScaleBy* clone() const override;
    ScaleBy* reverse() const override;
    void startWithTarget(Node* target) override;

private:
    ScaleBy(float duration, float scaleX, float scaleY) : ScaleTo(duration, scaleX, scaleY) {}
};

// Turns to an angle (degrees, clockwise) the short way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);

    RotateTo* clone() const override;
    RotateTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateTo(float duration, float degrees) : ActionInterval(duration), end_(degrees) {}

    float end_;
    float start_ = 0.0f;
    float delta_ = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);

    RotateBy* clone() const override;
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    RotateBy(float duration, float degrees) : ActionInterval(duration), delta_(degrees) {}

    float delta_;
    float start_ = 0.0f;
};

// Colour actions work on the node's colour; channels are truncated to whole values and kept in 0..255.
class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, unsigned char red, unsigned char green, unsigned char blue);

    TintTo* clone() const override;
    TintTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintTo(float duration, const Color3B& color) : ActionInterval(duration), end_(color) {}

    Color3B end_;
    Color3B start_;
};

class TintBy : public ActionInterval {
public:
    static TintBy* create(float duration, short deltaRed, short deltaGreen, short deltaBlue);

    TintBy* clone() const override;
    TintBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    TintBy(float duration, short r, short g, short b) : ActionInterval(duration), deltaR_(r), deltaG_(g), deltaB_(b) {}

    short deltaR_;
    short deltaG_;
    short deltaB_;
    Color3B start_;
};

// Opacity actions: from the node's opacity when they start to the given one (truncated to a whole value).
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, unsigned char opacity);

    FadeTo* clone() const override;
    FadeTo* reverse() const override;  // null
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, unsigned char opacity) : ActionInterval(duration), end_(opacity) {}

    unsigned char end_;
    unsigned char start_ = 255;
};

// To fully opaque; its reverse is a FadeOut.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);

    FadeIn* clone() const override;
    FadeTo* reverse() const override;

private:
    explicit FadeIn(float duration) : FadeTo(duration, 255) {}
};

// To fully transparent; its reverse is a FadeIn.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);

    FadeOut* clone() const override;
    FadeTo* reverse() const override;

private:
    explicit FadeOut(float duration) : FadeTo(duration, 0) {}
};

// Hides and shows the node `times` times over the duration (hidden in the first half of each blink),
// then gives it back the visibility it had when the action started.
class Blink : public ActionInterval {
public:
    static Blink* create(float duration, unsigned int times);

    Blink* clone() const override;
    Blink* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    Blink(float duration, unsigned int times) : ActionInterval(duration), times_(times) {}

    unsigned int times_;
    bool originalVisible_ = true;
};

// Does nothing for its duration (a pause inside a sequence).
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);

    DelayTime* clone() const override;
    DelayTime* reverse() const override;
    void update(float t) override;

private:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
};

}  // namespace engine
