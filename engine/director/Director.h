#pragma once

#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class AccelerometerDispatcher;
class ActionManager;
class DrawContext;
class GLView;
class IMEDispatcher;
class KeypadDispatcher;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class Projection { TwoD, ThreeD };

// The director: runs frames, keeps the scene stack and the view.
//
// Time enters only through mainLoop(dt): the host measures (or, in tests, fixes) the time step and
// passes it in. A frame, while the animation loop runs:
//   1. the frame's time step: dt (negative counts as 0) times the time scale;
//   2. unless paused, the scheduler's update with that step (the actions first);
//   3. the frame hook, when both its function and its context are non-null (also while paused);
//   4. a pending scene change takes effect (the old scene exits, the new one enters);
//   5. the running scene is visited (drawn);
// and after every mainLoop call, frame or not, the current autorelease pool is cleared.
// While the animation loop is stopped (stopAnimation, the application in the background) mainLoop draws
// nothing and neither the scheduler nor the hook runs.
//
// Scene changes (run, replace, push, pop) take effect in the next frame, step 4. end() ends the director
// at the start of the next mainLoop: the scenes exit and are released, the animation stops and
// hasEnded() turns true (the host then quits).
//
// Input: the director owns the touch, keypad, accelerometer and input-method dispatchers (made and destroyed with it),
// gives them to its view, which feeds them what the host reports, and to the node environment, where
// layers find them.
class Director : public Ref {
public:
    using FrameHook = void (*)(void*);

    static Director* getInstance();
    // Releases the instance and everything it holds (tests start over with a fresh one).
    static void destroyInstance();

    // The view (retained). Giving the view also sets the drawing size that new layers and scenes take, and
    // hands the view the input dispatchers (a view replaced by another loses them).
    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_; }
    void setProjection(Projection projection) { projection_ = projection; }
    Projection getProjection() const { return projection_; }

    // The design size (the frame size while no design resolution is chosen); zero without a view.
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    // View pixels (y down) to drawing points (y up) and back.
    Vec2 convertToGL(const Vec2& viewPoint) const;
    Vec2 convertToUI(const Vec2& drawingPoint) const;

    void setAnimationInterval(double seconds);
    double getAnimationInterval() const { return animationInterval_; }

    Scheduler* getScheduler() const { return scheduler_; }
    // Replaces the scheduler (retained); new nodes take this one, and the action manager moves to it.
    void setScheduler(Scheduler* scheduler);
    // The action manager, made with the director and ticked by its scheduler before any other update;
    // new nodes take it.
    ActionManager* getActionManager() const { return actionManager_; }

    // The input dispatchers (owned).
    TouchDispatcher* getTouchDispatcher() const { return touchDispatcher_; }
    KeypadDispatcher* getKeypadDispatcher() const { return keypadDispatcher_; }
    AccelerometerDispatcher* getAccelerometerDispatcher() const { return accelerometerDispatcher_; }
    IMEDispatcher* getIMEDispatcher() const { return imeDispatcher_; }

    // Scene stack. runWithScene wants an empty stack (otherwise it is logged and ignored).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    // Pops the top scene; popping the last one ends the director.
    void popScene();
    void popToRootScene();
    void end();
    bool hasEnded() const { return ended_; }
    Scene* getRunningScene() const { return runningScene_; }
    Scene* getNextScene() const { return nextScene_; }
    size_t getSceneCount() const { return scenes_.size(); }
    bool isSendCleanupToScene() const { return sendCleanupToScene_; }

    void pause();
    void resume();
    bool isPaused() const { return paused_; }
    void stopAnimation();
    void startAnimation();
    bool isAnimating() const { return !invalid_; }

    // The per-frame hook slot: called after the scheduler and before drawing.
    void setFrameHook(FrameHook hook, void* context);
    FrameHook getFrameHook() const { return hook_; }
    void* getFrameHookContext() const { return hookContext_; }

    // One frame with the host's time step (seconds).
    void mainLoop(float dt);
    // The time step of the current (or last) frame, after scaling.
    float getDeltaTime() const { return deltaTime_; }
    // The next frame's step counts as 0 whatever the host passes (after a long pause).
    void setNextDeltaTimeZero(bool zero) { nextDeltaTimeZero_ = zero; }
    unsigned int getTotalFrames() const { return totalFrames_; }
    // Every frame's step is multiplied by *source when it is set (the library points it at its time
    // scale); null means 1.
    void setTimeScaleSource(const float* source) { timeScaleSource_ = source; }

    // Where scenes are drawn (not owned; null: the scene is only walked): the draw list, which records
    // each frame's walk between beginFrame and endFrame and hands it to its backend at endFrame.
    void setDrawContext(DrawContext* context) { drawContext_ = context; }
    DrawContext* getDrawContext() const { return drawContext_; }

    // purgeCachedData runs every handler added here (caches register themselves).
    void addPurgeHandler(const std::function<void()>& handler);
    void purgeCachedData();

    ~Director() override;

private:
    Director();
    void drawScene(float dt);
    void setNextScene();
    void purgeDirector();
    void scheduleActionManager();

    GLView* view_ = nullptr;
    Projection projection_ = Projection::TwoD;
    double animationInterval_ = 1.0 / 60.0;
    Scheduler* scheduler_ = nullptr;
    ActionManager* actionManager_ = nullptr;
    TouchDispatcher* touchDispatcher_ = nullptr;
    KeypadDispatcher* keypadDispatcher_ = nullptr;
    AccelerometerDispatcher* accelerometerDispatcher_ = nullptr;
    IMEDispatcher* imeDispatcher_ = nullptr;
    std::vector<Scene*> scenes_;     // retained
    Scene* runningScene_ = nullptr;  // retained
    Scene* nextScene_ = nullptr;     // held by the stack
    bool sendCleanupToScene_ = false;
    bool purgeInNextLoop_ = false;
    bool ended_ = false;
    bool paused_ = false;
    bool invalid_ = false;
    FrameHook hook_ = nullptr;
    void* hookContext_ = nullptr;
    float deltaTime_ = 0.0f;
    bool nextDeltaTimeZero_ = false;
    unsigned int totalFrames_ = 0;
    const float* timeScaleSource_ = nullptr;
    DrawContext* drawContext_ = nullptr;
    std::vector<std::function<void()>> purgeHandlers_;
};

}  // namespace engine
