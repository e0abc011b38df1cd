/*
 * Turns each time step from the host into one frame: the scheduler's update, the hook, a pending
 * scene change, then the drawing. The stack calls edit scenes_ at once but leave just a note in
 * nextScene_, which setNextScene acts on inside drawScene. scenes_ and runningScene_ hold separate
 * references, so a scene taken off the stack lives until it has exited. The constructor publishes
 * the scheduler, action manager and dispatchers to the node environment, and the destructor
 * withdraws them. Teardown goes through purgeDirector, whether it comes from end(),
 * destroyInstance or the destructor.
 */
#include "engine/director/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/GLView.h"
#include "engine/input/AccelerometerDispatcher.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/DrawContext.h"
#include "engine/nodes/NodeEnvironment.h"
#include "engine/nodes/Scene.h"

namespace engine {

namespace {
Director* instance = nullptr;
}

Director* Director::getInstance() {
    if (!instance) instance = new Director();
    return instance;
}

// The purge leaves no scenes behind, so the purge in the destructor finds nothing left to exit. A
// later getInstance call builds a fresh director.
void Director::destroyInstance() {
    if (!instance) return;
    // Scenes exit while the instance is still reachable: their handlers may ask for the director.
    instance->purgeDirector();
    Director* director = instance;
    instance = nullptr;
    director->release();
}

// winSizeSource captures this, so the destructor has to clear it before the director is gone.
Director::Director()
    : scheduler_(new Scheduler()),
      actionManager_(new ActionManager()),
      touchDispatcher_(new TouchDispatcher()),
      keypadDispatcher_(new KeypadDispatcher()),
      accelerometerDispatcher_(new AccelerometerDispatcher()),
      imeDispatcher_(new IMEDispatcher()) {
    scheduleActionManager();
    NodeEnvironment& environment = NodeEnvironment::get();
    environment.scheduler = scheduler_;
    environment.actionRunner = actionManager_;
    environment.winSizeSource = [this] { return getWinSize(); };
    environment.touchDispatcher = touchDispatcher_;
    environment.keypadDispatcher = keypadDispatcher_;
    environment.accelerometerDispatcher = accelerometerDispatcher_;
    environment.imeDispatcher = imeDispatcher_;
}

// An environment slot is cleared only while it still holds this director's object, so one
// installed by somebody else stays. winSizeSource is a std::function, which can't be compared that
// way, and is cleared regardless.
Director::~Director() {
    // The scenes exit first, so their layers unregister from dispatchers that still exist.
    purgeDirector();
    NodeEnvironment& environment = NodeEnvironment::get();
    if (environment.scheduler == scheduler_) environment.scheduler = nullptr;
    if (environment.actionRunner == actionManager_) environment.actionRunner = nullptr;
    environment.winSizeSource = nullptr;
    if (environment.touchDispatcher == touchDispatcher_) environment.touchDispatcher = nullptr;
    if (environment.keypadDispatcher == keypadDispatcher_) environment.keypadDispatcher = nullptr;
    if (environment.accelerometerDispatcher == accelerometerDispatcher_) environment.accelerometerDispatcher = nullptr;
    if (environment.imeDispatcher == imeDispatcher_) environment.imeDispatcher = nullptr;
    // The view is retained and may outlive the director, so it is cut off from the dispatchers
    // before they are released here.
    if (view_) view_->setInputDispatchers(nullptr, nullptr, nullptr);
    if (view_) view_->setIMEDispatcher(nullptr);
    // purgeDirector has just scheduled the action manager again, so it is taken off here. The
    // scheduler is released last because this call still needs it.
    scheduler_->unscheduleUpdate(actionManager_);
    safeRelease(actionManager_);
    safeRelease(view_);
    safeRelease(touchDispatcher_);
    safeRelease(keypadDispatcher_);
    safeRelease(accelerometerDispatcher_);
    safeRelease(imeDispatcher_);
    safeRelease(scheduler_);
}

// Setting the same view again returns early; going on would make it forget the touches that are
// down. The old view is detached before its reference is given up.
void Director::setOpenGLView(GLView* view) {
    if (view == view_) return;
    if (view_) view_->setInputDispatchers(nullptr, nullptr, nullptr);
    if (view_) view_->setIMEDispatcher(nullptr);
    assignRetained(view_, view);
    if (view_) view_->setInputDispatchers(touchDispatcher_, keypadDispatcher_, accelerometerDispatcher_);
    if (view_) view_->setIMEDispatcher(imeDispatcher_);
}

Size Director::getWinSize() const {
    return view_ ? view_->getDesignResolutionSize() : Size();
}

Size Director::getWinSizeInPixels() const {
    return view_ ? view_->getFrameSize() : Size();
}

Size Director::getVisibleSize() const {
    return view_ ? view_->getVisibleSize() : Size();
}

Vec2 Director::getVisibleOrigin() const {
    return view_ ? view_->getVisibleOrigin() : Vec2();
}

Vec2 Director::convertToGL(const Vec2& viewPoint) const {
    return view_ ? view_->convertViewToDrawing(viewPoint) : viewPoint;
}

Vec2 Director::convertToUI(const Vec2& drawingPoint) const {
    return view_ ? view_->convertDrawingToView(drawingPoint) : drawingPoint;
}

void Director::setAnimationInterval(double seconds) {
    // Written as a negated comparison so that NaN is refused along with zero and negative values.
    if (!(seconds > 0.0)) {
        log("Director::setAnimationInterval: refused %g", seconds);
        return;
    }
    animationInterval_ = seconds;
}

// The action manager leaves the old scheduler before that one can be released. Nothing else
// scheduled there is moved.
void Director::setScheduler(Scheduler* scheduler) {
    if (!scheduler || scheduler == scheduler_) return;
    scheduler_->unscheduleUpdate(actionManager_);
    assignRetained(scheduler_, scheduler);
    scheduleActionManager();
    NodeEnvironment::get().scheduler = scheduler_;
}

void Director::scheduleActionManager() {
    scheduler_->scheduleUpdate(actionManager_, kSchedulerPrioritySystem, false);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: null scene");
        return;
    }
    // Both tests are needed. Before the first frame the stack is filled but nothing runs; after
    // the last scene is popped the stack is empty but the scene still runs until the purge.
    if (runningScene_ || !scenes_.empty()) {
        log("Director::runWithScene: a scene is already running; use replaceScene");
        return;
    }
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: null scene");
        return;
    }
    if (scenes_.empty()) {
        runWithScene(scene);
        return;
    }
    // The replaced scene won't be returned to, so it is cleaned up when it exits.
    sendCleanupToScene_ = true;
    // Retained before the old one is released, so replacing a scene with itself can't destroy it.
    scene->retain();
    Scene* old = scenes_.back();
    scenes_.back() = scene;
    nextScene_ = scene;
    // The running scene keeps its own reference until the change takes effect.
    old->release();
}

void Director::pushScene(Scene* scene) {
    if (!scene) {
        log("Director::pushScene: null scene");
        return;
    }
    // The covered scene stays on the stack and will run again, so it must exit without cleanup.
    sendCleanupToScene_ = false;
    scene->retain();
    scenes_.push_back(scene);
    nextScene_ = scene;
}

void Director::popScene() {
    if (scenes_.empty()) return;
    Scene* top = scenes_.back();
    scenes_.pop_back();
    // nextScene_ holds no reference of its own, so it must not keep pointing at a scene that the
    // release below may destroy.
    if (nextScene_ == top) nextScene_ = nullptr;
    top->release();
    if (scenes_.empty()) {
        end();
        return;
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

// With A, B, C stacked and C running, B is cleaned up and released here, while C loses just its
// stack reference. C then exits and is cleaned up in setNextScene when A takes over.
void Director::popToRootScene() {
    if (scenes_.size() <= 1) {
        if (scenes_.size() == 1 && scenes_.back() != runningScene_) nextScene_ = scenes_.back();
        return;
    }
    while (scenes_.size() > 1) {
        Scene* top = scenes_.back();
        scenes_.pop_back();
        if (top != runningScene_) {
            if (top->isRunning()) {
                top->onExitTransitionDidStart();
                top->onExit();
            }
            top->cleanup();
        }
        top->release();
    }
    sendCleanupToScene_ = true;
    nextScene_ = scenes_.back();
}

// Only sets a flag, so a handler may call this in the middle of a frame without its scene being
// torn down under it.
void Director::end() {
    purgeInNextLoop_ = true;
}

// Steps that pass while paused are dropped, not saved up: after ten paused frames, the next one
// advances by its own step alone.
void Director::pause() {
    paused_ = true;
}

void Director::resume() {
    paused_ = false;
}

void Director::stopAnimation() {
    invalid_ = true;
}

void Director::startAnimation() {
    invalid_ = false;
}

void Director::setFrameHook(FrameHook hook, void* context) {
    hook_ = hook;
    hookContext_ = context;
}

void Director::mainLoop(float dt) {
    // Tested before invalid_, so end() also works while the animation is stopped.
    if (purgeInNextLoop_) {
        purgeInNextLoop_ = false;
        purgeDirector();
        ended_ = true;
    } else if (!invalid_) {
        drawScene(dt);
    }
    AutoreleasePool::getCurrent().clear();
}

void Director::drawScene(float dt) {
    // A NaN step fails the comparison too and counts as 0. With dt 0.016 and a time scale of 0.5,
    // the step becomes 0.008.
    float step = dt > 0.0f ? dt : 0.0f;
    if (nextDeltaTimeZero_) {
        step = 0.0f;
        nextDeltaTimeZero_ = false;
    }
    if (timeScaleSource_) step *= *timeScaleSource_;
    deltaTime_ = step;

    if (!paused_) scheduler_->update(deltaTime_);
    if (hook_ && hookContext_) hook_(hookContext_);
    // Comes after the update and the hook, so a change requested by either one is already drawn in
    // this frame.
    if (nextScene_) setNextScene();
    if (drawContext_) drawContext_->beginFrame();
    if (runningScene_) runningScene_->visit(drawContext_, AffineTransform::identity());
    if (drawContext_) drawContext_->endFrame();
    ++totalFrames_;
}

void Director::setNextScene() {
    Scene* next = nextScene_;
    // Cleared before any handler runs, so a change requested during exit or enter is kept for the
    // next frame.
    nextScene_ = nullptr;
    // Happens when a scene is pushed and popped again before a frame: the running scene simply
    // goes on, with no exit or enter.
    if (next == runningScene_) return;
    // Keep the next scene alive across the old scene's exit (its handlers may change the stack).
    next->retain();
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        if (sendCleanupToScene_) runningScene_->cleanup();
        // Gives up the running reference only; after a push, the stack still holds the scene.
        runningScene_->release();
    }
    // Takes over the reference retained above, so there is no second retain.
    runningScene_ = next;
    runningScene_->onEnter();
    runningScene_->onEnterTransitionDidFinish();
}

// Can run twice in a row, since the second pass finds nothing to exit or release. The view, the
// dispatchers and the purge handlers are kept.
void Director::purgeDirector() {
    if (runningScene_) {
        runningScene_->onExitTransitionDidStart();
        runningScene_->onExit();
        runningScene_->cleanup();
        safeRelease(runningScene_);
    }
    nextScene_ = nullptr;
    std::vector<Scene*> scenes;
    // The stack is emptied before the releases, so a scene's destructor that touches the stack
    // can't disturb the loop.
    scenes.swap(scenes_);
    for (Scene* scene : scenes) scene->release();
    stopAnimation();
    // Everything scheduled goes, except the director's own action manager.
    scheduler_->unscheduleAll();
    scheduleActionManager();
    hook_ = nullptr;
    hookContext_ = nullptr;
}

void Director::addPurgeHandler(const std::function<void()>& handler) {
    // Calling an empty std::function throws, so one is never stored.
    if (handler) purgeHandlers_.push_back(handler);
}

// Handlers run in the order they were added and stay registered. A handler must not add another
// one, as growing the vector would invalidate this loop.
void Director::purgeCachedData() {
    for (const auto& handler : purgeHandlers_) handler();
}

}  // namespace engine
