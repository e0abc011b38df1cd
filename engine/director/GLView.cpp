/*
 * Fits a design area into the frame and turns raw host input into events for the dispatchers.
 * Changes of frame size or design resolution go through recompute, which derives the scales and
 * view port that the conversions use. The four touch entry points share handleTouches, which keeps
 * one Touch per id in touches_ and delivers a call's accepted entries as one event. Keys, motion
 * and text are passed straight on, and dropped while no dispatcher is set.
 */
#include "engine/director/GLView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"
#include "engine/input/AccelerometerDispatcher.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

// The caller must retain the view, or give it to the director, before the autorelease pool is next
// cleared.
GLView* GLView::create() {
    auto* view = new GLView();
    view->autorelease();
    return view;
}

// Setting nulls releases the retained dispatchers and the touches still down.
GLView::~GLView() {
    setInputDispatchers(nullptr, nullptr, nullptr);
    setIMEDispatcher(nullptr);
}

GLView* GLView::createWithFrameSize(float width, float height) {
    GLView* view = create();
    view->setFrameSize(width, height);
    return view;
}

// Touches that are down keep the drawing points of the old mapping until they are next reported.
void GLView::setFrameSize(float width, float height) {
    frameSize_ = Size(width, height);
    recompute();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    // The negated comparisons refuse NaN as well as zero and negative sizes, so recompute never
    // divides by a zero design size.
    if (!(width > 0.0f) || !(height > 0.0f)) {
        log("GLView::setDesignResolutionSize: refused %g x %g", width, height);
        return;
    }
    if (policy == ResolutionPolicy::Unknown) {
        log("GLView::setDesignResolutionSize: no policy given");
        return;
    }
    // Kept apart from designSize_, which recompute may stretch, so each new frame size starts from
    // what was asked for.
    requestedDesign_ = Size(width, height);
    policy_ = policy;
    recompute();
}

void GLView::setDesignResolutionSize(float width, float height, int policy) {
    // Checked before the cast. 5, the number of Unknown, is refused here too.
    if (policy < 0 || policy > 4) {
        log("GLView::setDesignResolutionSize: unknown policy %d", policy);
        return;
    }
    setDesignResolutionSize(width, height, static_cast<ResolutionPolicy>(policy));
}

// Example: a frame of 800 x 600 and a design of 400 x 200 give ratios 2 and 3. ExactFit keeps
// both, and the view port is the whole frame.
void GLView::recompute() {
    if (policy_ == ResolutionPolicy::Unknown) {
        designSize_ = frameSize_;
        scaleX_ = scaleY_ = 1.0f;
        viewPort_ = Rect(0, 0, frameSize_.width, frameSize_.height);
        return;
    }
    designSize_ = requestedDesign_;
    scaleX_ = frameSize_.width / designSize_.width;
    scaleY_ = frameSize_.height / designSize_.height;
    switch (policy_) {
        case ResolutionPolicy::NoBorder:
            // In the example the scale is 3 and the area 1200 x 600, so the view port starts at x
            // = -200 and 200 pixels are cropped on either side.
            scaleX_ = scaleY_ = std::max(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::ShowAll:
            // In the example the scale is 2 and the area 800 x 400, which leaves borders of 100
            // pixels above and below.
            scaleX_ = scaleY_ = std::min(scaleX_, scaleY_);
            break;
        case ResolutionPolicy::FixedHeight:
            scaleX_ = scaleY_;
            // Rounded up so that the area never falls short of the frame: 800 / 3 becomes 267,
            // which is 801 pixels wide and centred at x = -0.5.
            designSize_.width = std::ceil(frameSize_.width / scaleX_);
            break;
        case ResolutionPolicy::FixedWidth:
            scaleY_ = scaleX_;
            designSize_.height = std::ceil(frameSize_.height / scaleY_);
            break;
        default:
            break;
    }
    float width = designSize_.width * scaleX_;
    float height = designSize_.height * scaleY_;
    viewPort_ = Rect((frameSize_.width - width) / 2.0f, (frameSize_.height - height) / 2.0f, width, height);
}

// In the NoBorder example, 800 / 3 by 600 / 3 shows, about 266.7 x 200 of the 400 x 200 design.
Size GLView::getVisibleSize() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        return Size(frameSize_.width / scaleX_, frameSize_.height / scaleY_);
    }
    return designSize_;
}

// Half of the hidden part lies on each side: (400 - 266.7) / 2 puts the left visible edge at about
// x = 66.7.
Vec2 GLView::getVisibleOrigin() const {
    if (policy_ == ResolutionPolicy::NoBorder) {
        return Vec2((designSize_.width - frameSize_.width / scaleX_) / 2.0f,
                    (designSize_.height - frameSize_.height / scaleY_) / 2.0f);
    }
    return Vec2(0, 0);
}

Vec2 GLView::convertViewToDesign(const Vec2& viewPoint) const {
    return Vec2((viewPoint.x - viewPort_.origin.x) / scaleX_, (viewPoint.y - viewPort_.origin.y) / scaleY_);
}

// With ShowAll in the example, view point (0, 100) is the design's top-left corner and becomes (0,
// 200). Points on the borders aren't clamped: (0, 0) gives y = 250, above the design area.
Vec2 GLView::convertViewToDrawing(const Vec2& viewPoint) const {
    Vec2 design = convertViewToDesign(viewPoint);
    return Vec2(design.x, designSize_.height - design.y);
}

// Exact inverse of the steps above: (0, 200) goes back to (0, 100) in the same example.
Vec2 GLView::convertDrawingToView(const Vec2& drawingPoint) const {
    return Vec2(drawingPoint.x * scaleX_ + viewPort_.origin.x,
                (designSize_.height - drawingPoint.y) * scaleY_ + viewPort_.origin.y);
}

void GLView::handleTouchesBegin(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Began, num, ids, xs, ys);
}

void GLView::handleTouchesMove(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Moved, num, ids, xs, ys);
}

void GLView::handleTouchesEnd(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Ended, num, ids, xs, ys);
}

void GLView::handleTouchesCancel(int num, const int ids[], const float xs[], const float ys[]) {
    handleTouches(TouchPhase::Cancelled, num, ids, xs, ys);
}

// The map holds one reference to each touch that is down, and changed holds a second one during
// the call. Handlers may therefore clear the map while the event is being delivered.
void GLView::handleTouches(TouchPhase phase, int num, const int ids[], const float xs[], const float ys[]) {
    if (num <= 0) return;
    if (!ids || !xs || !ys) {
        log("GLView: touches without ids or coordinates ignored");
        return;
    }
    if (num > kMaxTouches) {
        log("GLView: %d touches in one call; only the first %d are read", num, kMaxTouches);
        num = kMaxTouches;
    }
    std::vector<Touch*> changed;  // each holds a reference of ours until the event has been delivered
    for (int i = 0; i < num; ++i) {
        const int id = ids[i];
        const Vec2 viewPoint(xs[i], ys[i]);
        if (!std::isfinite(viewPoint.x) || !std::isfinite(viewPoint.y)) continue;
        auto found = touches_.find(id);
        Touch* touch = nullptr;
        if (phase == TouchPhase::Began) {
            // Also catches an id given twice in one begin call, since the first entry is already
            // in the map.
            if (found != touches_.end()) continue;
            if (touches_.size() >= static_cast<size_t>(kMaxTouches)) {
                log("GLView: touch %d ignored: %d touches are down already", id, kMaxTouches);
                continue;
            }
            touch = new Touch();
            // The map takes over the reference that comes with new.
            touches_[id] = touch;
        } else {
            if (found == touches_.end()) continue;
            touch = found->second;
            // A move or end leaves the map alone inside this loop, so a repeated id has to be
            // looked for in changed. The first entry wins.
            if (std::find(changed.begin(), changed.end(), touch) != changed.end()) continue;
        }
        touch->setTouchInfo(id, viewPoint, convertViewToDrawing(viewPoint));
        touch->retain();
        changed.push_back(touch);
    }
    // When every entry was ignored, no event is sent at all.
    if (changed.empty()) return;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Gone from the view before delivery, so a handler's own input starts afresh with these ids.
        for (Touch* touch : changed) {
            touches_.erase(touch->getTouchId());
            // Drops the map's reference; the one in changed keeps the touch alive for the
            // handlers.
            touch->release();
        }
    }
    if (touchDispatcher_) touchDispatcher_->dispatch(phase, changed);
    for (Touch* touch : changed) touch->release();
}

void GLView::handleKey(int keyCode, bool pressed) {
    if (keypadDispatcher_) keypadDispatcher_->dispatchKey(keyCode, pressed);
}

void GLView::handleAcceleration(double x, double y, double z, double timestamp) {
    if (!accelerometerDispatcher_) return;
    Acceleration acceleration;
    acceleration.x = x;
    acceleration.y = y;
    acceleration.z = z;
    acceleration.timestamp = timestamp;
    accelerometerDispatcher_->dispatch(acceleration);
}

void GLView::handleInsertText(const std::string& text) {
    if (imeDispatcher_) imeDispatcher_->dispatchInsertText(text);
}

void GLView::handleDeleteBackward() {
    if (imeDispatcher_) imeDispatcher_->dispatchDeleteBackward();
}

bool GLView::isIMEAttached() const {
    return imeDispatcher_ && imeDispatcher_->isKeyboardShown();
}

void GLView::setIMEDispatcher(IMEDispatcher* ime) {
    assignRetained(imeDispatcher_, ime);
}

// Touches are forgotten even when the same dispatchers are passed again. No cancel is delivered
// for them, and later moves or ends of their ids are ignored.
void GLView::setInputDispatchers(TouchDispatcher* touches, KeypadDispatcher* keys, AccelerometerDispatcher* motion) {
    forgetTouches();
    assignRetained(touchDispatcher_, touches);
    assignRetained(keypadDispatcher_, keys);
    assignRetained(accelerometerDispatcher_, motion);
}

void GLView::forgetTouches() {
    std::map<int, Touch*> touches;
    // The map is emptied before the releases, so it never holds a pointer to a released touch.
    touches.swap(touches_);
    for (auto& entry : touches) entry.second->release();
}

}  // namespace engine
