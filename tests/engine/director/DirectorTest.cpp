/*
 * Drives the Director one frame at a time through mainLoop(dt) and reads what happened from a
 * journal of text lines. Scenes, the frame hook and the scheduled stepper append to it through
 * note(), so comparing it with an expected list checks both the calls and their order. Scene
 * changes asked for between frames take effect inside the next mainLoop, which is why tests run a
 * frame before they look at the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

namespace {

using engine::Director;

// Null outside a test, so an object that dies after TearDown notes nothing instead of writing to a
// vector that is gone.
std::vector<std::string>* gJournal = nullptr;

void note(const std::string& line) {
    if (gJournal) gJournal->push_back(line);
}

// A scene that notes its life cycle and its draws.
class NoteScene : public engine::Scene {
public:
    // The tests build scenes with plain new, so the constructor runs init() itself.
    explicit NoteScene(std::string name) : name_(std::move(name)) { init(); }
    ~NoteScene() override { note(name_ + ".dtor"); }
    void onEnter() override {
        // The base class goes first here and in the two methods below, so a line in the journal
        // means that step is already done.
        engine::Scene::onEnter();
        note(name_ + ".enter");
    }
    void onExit() override {
        engine::Scene::onExit();
        note(name_ + ".exit");
    }
    void cleanup() override {
        engine::Scene::cleanup();
        note(name_ + ".cleanup");
    }
    // std::to_string prints six decimals: a step of 0.5 is noted as "0.500000".
    void update(float dt) override { note(name_ + ".update " + std::to_string(dt)); }
    void draw(engine::DrawContext*, const engine::AffineTransform&) override { note(name_ + ".draw"); }

private:
    std::string name_;
};

// A plain Ref target of scheduled steps.
class Stepper : public engine::Ref {
public:
    void step(float dt) {
        note("step");
        steps.push_back(dt);
    }
    std::vector<float> steps;
};

// The context must point to an int that outlives the frames in which the hook is installed; it
// counts the calls.
void hook(void* context) {
    ++*static_cast<int*>(context);
    note("hook");
}

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override {
        gJournal = &journal;
        director = Director::getInstance();
    }
    // The order matters. Destroying the Director makes a running scene exit and clean up, and
    // clearing the pool frees scenes that no frame has released yet; both may still note lines.
    // The pointer is reset last because the journal dies with the fixture.
    void TearDown() override {
        Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
        gJournal = nullptr;
    }
    // The returned scene belongs to the autorelease pool, which is drained at the end of each
    // frame. Hand it to the Director before the next mainLoop, or the pointer dangles.
    NoteScene* scene(const std::string& name) {
        auto* s = new NoteScene(name);
        s->autorelease();
        return s;
    }

    Director* director = nullptr;
    std::vector<std::string> journal;
};

TEST_F(DirectorTest, TheViewGivesTheDrawingSizes) {
    EXPECT_EQ(director->getWinSize(), engine::Size());
    engine::GLView* view = engine::GLView::createWithFrameSize(800, 480);
    director->setOpenGLView(view);
    director->setProjection(engine::Projection::TwoD);
    EXPECT_EQ(director->getWinSize(), engine::Size(800, 480));
    // Policy 1 takes the larger ratio: 800/960 = 0.8333 against 480/640 = 0.75. The visible height
    // is then 480 / 0.8333 = 576 of the 640 design units, and the cut of 64 is shared, 32 below
    // and 32 above.
    view->setDesignResolutionSize(960, 640, 1);
    EXPECT_EQ(director->getWinSize(), engine::Size(960, 640));
    EXPECT_EQ(director->getWinSizeInPixels(), engine::Size(800, 480));
    EXPECT_NEAR(director->getVisibleSize().height, 576, 1e-3);
    EXPECT_NEAR(director->getVisibleOrigin().y, 32, 1e-3);
    // UI points start at the top left and drawing points at the bottom left. The top edge of the
    // visible part is at 32 + 576 = 608.
    engine::Vec2 p = director->convertToGL(engine::Vec2(0, 0));
    EXPECT_NEAR(p.y, 608, 1e-3);
    engine::Vec2 q = director->convertToUI(p);
    EXPECT_NEAR(q.x, 0, 1e-3);
    EXPECT_NEAR(q.y, 0, 1e-3);
    // Layers made now take the design size.
    EXPECT_EQ(engine::Layer::create()->getContentSize(), engine::Size(960, 640));
    // The Director holds a reference of its own besides the one left from creation.
    EXPECT_EQ(view->getReferenceCount(), 2u);
}

TEST_F(DirectorTest, AnimationInterval) {
    director->setAnimationInterval(1.0 / 30);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    engine::LogRecorder log;
    // Zero is refused: the old interval stays and one line is logged.
    director->setAnimationInterval(0);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(DirectorTest, FrameOrderSchedulerThenHookThenSceneChangeThenDraw) {
    auto* stepper = new Stepper();
    // An interval of 0 means a step in every frame.
    director->getScheduler()->schedule(schedule_selector(Stepper::step), stepper, 0.0f, false);
    int calls = 0;
    director->setFrameHook(hook, &calls);
    director->runWithScene(scene("a"));
    EXPECT_EQ(director->getRunningScene(), nullptr);  // takes effect in the frame
    director->mainLoop(0.5f);
    // The scene change comes after the scheduler, so a new scene is drawn in its first frame but
    // gets its first update only in the second.
    EXPECT_EQ(journal, (std::vector<std::string>{"step", "hook", "a.enter", "a.draw"}));
    EXPECT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(director->getTotalFrames(), 1u);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(director->getFrameHook(), &hook);
    EXPECT_EQ(director->getFrameHookContext(), &calls);
    // Taken off the scheduler before the test gives up its reference, so no entry is left for an
    // object that is gone.
    director->getScheduler()->unscheduleAllForTarget(stepper);
    stepper->release();
}

TEST_F(DirectorTest, TheHookRunsWhilePausedButNotWhileStopped) {
    auto* stepper = new Stepper();
    director->getScheduler()->schedule(schedule_selector(Stepper::step), stepper, 0.0f, false);
    int calls = 0;
    director->setFrameHook(hook, &calls);

    director->pause();
    EXPECT_TRUE(director->isPaused());
    director->mainLoop(0.1f);
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(stepper->steps.empty());  // no scheduler while paused
    // The time step is still worked out while paused; only the scheduler is held back.
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.1f);
    director->resume();
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 3);
    // Paused frames are not made up for: one step after resuming, not three.
    EXPECT_EQ(stepper->steps.size(), 1u);

    director->stopAnimation();
    EXPECT_FALSE(director->isAnimating());
    director->mainLoop(0.1f);
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 3);                   // neither the hook
    EXPECT_EQ(stepper->steps.size(), 1u);  // nor the scheduler
    // Read while stopped, so the check below shows that the single frame after the restart adds
    // exactly one.
    unsigned int frames = director->getTotalFrames();
    director->startAnimation();
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(stepper->steps.size(), 2u);
    EXPECT_EQ(director->getTotalFrames(), frames + 1);

    // Paused and stopped: nothing.
    director->pause();
    // Stopping outweighs pausing: the hook, which runs in a frame that is only paused, stays
    // silent here.
    director->stopAnimation();
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 4);
    director->getScheduler()->unscheduleAllForTarget(stepper);
    stepper->release();
}

TEST_F(DirectorTest, TheHookNeedsBothFunctionAndContext) {
    int calls = 0;
    // The hook would write through this null pointer, so the Director has to skip it; the empty
    // journal shows that it did.
    director->setFrameHook(hook, nullptr);
    director->mainLoop(0.1f);
    director->setFrameHook(nullptr, &calls);
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(journal.empty());
    director->setFrameHook(hook, &calls);
    director->mainLoop(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(DirectorTest, ThePoolIsDrainedAtTheEndOfEveryFrame) {
    // Not given to the Director, so the pool's reference is the only one and draining the pool
    // deletes the scene.
    auto* early = new NoteScene("early");
    early->autorelease();
    director->mainLoop(0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"early.dtor"});
    // Objects autoreleased inside the frame (here by the hook) die at its end too.
    struct Maker {
        // The hook is a plain function pointer, so a static method of a local struct can serve.
        static void make(void*) { (new NoteScene("inside"))->autorelease(); }
    };
    // The value is not used; the address is needed because a hook with a null context is not
    // called.
    int context = 0;
    director->setFrameHook(Maker::make, &context);
    director->mainLoop(0.1f);
    EXPECT_EQ(journal.back(), "inside.dtor");
    // Also when the loop is stopped.
    director->stopAnimation();
    (new NoteScene("stopped"))->autorelease();
    director->mainLoop(0.1f);
    EXPECT_EQ(journal.back(), "stopped.dtor");
}

TEST_F(DirectorTest, TimeStepIsInjectedScaledAndNeverNegative) {
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.25f);
    // A negative step is raised to 0, so time does not run backwards.
    director->mainLoop(-1.0f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    float scale = 2.0f;
    // The Director keeps the pointer and reads it in each frame, so changing the variable is
    // enough: 0.25 * 2 = 0.5, then 0.25 * 0.5 = 0.125.
    director->setTimeScaleSource(&scale);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.5f);
    scale = 0.5f;
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.125f);
    // Works once: the next frame gets 0 and the one after is back at 0.125.
    director->setNextDeltaTimeZero(true);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.0f);
    director->mainLoop(0.25f);
    EXPECT_FLOAT_EQ(director->getDeltaTime(), 0.125f);
    // The source is a local variable, so it is withdrawn before it goes out of scope.
    director->setTimeScaleSource(nullptr);
}

TEST_F(DirectorTest, IntervalsWithTheFixedFrameStep) {
    auto* stepper = new Stepper();
    director->getScheduler()->schedule(schedule_selector(Stepper::step), stepper, 0.1f, false);
    // Nine frames of 1/30 second make 0.3 seconds, which holds three intervals of 0.1, so the
    // third step has to come by the ninth frame.
    for (int i = 0; i < 9; ++i) director->mainLoop(1.0f / 30);
    EXPECT_EQ(stepper->steps.size(), 3u);
    director->getScheduler()->unscheduleAllForTarget(stepper);
    stepper->release();
}

TEST_F(DirectorTest, SceneUpdatesRunOnTheDirectorsScheduler) {
    NoteScene* a = scene("a");
    a->scheduleUpdate();
    director->runWithScene(a);
    director->mainLoop(0.5f);  // enters; the update starts next frame
    journal.clear();
    director->mainLoop(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update 0.500000", "a.draw"}));
}

TEST_F(DirectorTest, SceneStack) {
    // Scenes are made just before use: each is autoreleased and the stack keeps it from the next frame on.
    NoteScene* a = scene("a");
    director->runWithScene(a);
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene(), a);
    NoteScene* b = scene("b");
    EXPECT_EQ(director->getSceneCount(), 1u);

    engine::LogRecorder log;
    // Since the call is refused, b stays free to be pushed below.
    director->runWithScene(b);  // refused: already running
    EXPECT_EQ(log.count("runWithScene"), 1u);

    journal.clear();
    // No frame has run since b was made, so the pool has not released it yet. The scene a stays on
    // the stack to be entered again later, hence no cleanup.
    director->pushScene(b);  // a exits without cleanup
    EXPECT_FALSE(director->isSendCleanupToScene());
    director->mainLoop(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exit", "b.enter", "b.draw"}));
    EXPECT_EQ(director->getSceneCount(), 2u);

    journal.clear();
    director->replaceScene(scene("c"));  // b exits with cleanup and dies (the pool released it already)
    director->mainLoop(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.exit", "b.cleanup", "b.dtor", "c.enter", "c.draw"}));
    // Replacing swaps the top entry, so a is still below and the count stays at 2.
    EXPECT_EQ(director->getSceneCount(), 2u);

    journal.clear();
    director->popScene();  // back to a
    director->mainLoop(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"c.exit", "c.cleanup", "c.dtor", "a.enter", "a.draw"}));
    EXPECT_EQ(director->getRunningScene(), a);

    journal.clear();
    director->popScene();  // the last one: the director ends
    // Popping the last scene only asks for the end; the next frame carries it out.
    EXPECT_FALSE(director->hasEnded());
    director->mainLoop(0.1f);
    EXPECT_TRUE(director->hasEnded());
    // The ending frame draws nothing.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exit", "a.cleanup", "a.dtor"}));
    EXPECT_EQ(director->getRunningScene(), nullptr);
    EXPECT_FALSE(director->isAnimating());
}

TEST_F(DirectorTest, ReplaceWithoutARunningSceneRunsIt) {
    NoteScene* a = scene("a");
    // With nothing running there is no scene to swap out, so the call acts like runWithScene.
    director->replaceScene(a);
    director->mainLoop(0.1f);
    EXPECT_EQ(director->getRunningScene(), a);
}

TEST_F(DirectorTest, PopToRootScene) {
    NoteScene* a = scene("a");
    director->runWithScene(a);
    director->mainLoop(0.1f);
    director->pushScene(scene("b"));
    director->mainLoop(0.1f);
    director->pushScene(scene("c"));
    director->mainLoop(0.1f);
    journal.clear();
    director->popToRootScene();
    director->mainLoop(0.1f);
    // The scene b had already exited when c was pushed, so it only gets its cleanup and dies. The
    // scene c is still running and has to exit first.
    EXPECT_EQ(journal,
              (std::vector<std::string>{"b.cleanup", "b.dtor", "c.exit", "c.cleanup", "c.dtor", "a.enter", "a.draw"}));
    EXPECT_EQ(director->getSceneCount(), 1u);
}

TEST_F(DirectorTest, EndStopsEverything) {
    int calls = 0;
    director->setFrameHook(hook, &calls);
    director->runWithScene(scene("a"));
    director->mainLoop(0.1f);
    director->end();
    // Cleared after end() on purpose: the lines expected below can only come from the following
    // mainLoop, so end() itself does not tear the scene down.
    journal.clear();
    director->mainLoop(0.1f);
    EXPECT_TRUE(director->hasEnded());
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exit", "a.cleanup", "a.dtor"}));
    director->mainLoop(0.1f);
    // Still the one call from the first frame: neither the ending frame nor the one after it runs
    // the hook.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(director->getSceneCount(), 0u);
}

TEST_F(DirectorTest, DrawContextCountsWhatTheFrameWalked) {
    engine::DrawContext context;
    director->setDrawContext(&context);
    NoteScene* a = scene("a");
    a->addChild(engine::Node::create());
    director->runWithScene(a);
    director->mainLoop(0.1f);
    // The scene itself and its one child.
    EXPECT_EQ(context.drawnNodes, 2u);
    // The context is a local variable and the Director outlives it, so it is detached first.
    director->setDrawContext(nullptr);
}

TEST_F(DirectorTest, PurgeHandlersAndSchedulerReplacement) {
    int purged = 0;
    director->addPurgeHandler([&] { ++purged; });
    director->purgeCachedData();
    EXPECT_EQ(purged, 1);
    auto* replacement = new engine::Scheduler();
    director->setScheduler(replacement);
    EXPECT_EQ(director->getScheduler(), replacement);
    // A new node takes the scheduler the Director has at that moment.
    EXPECT_EQ(engine::Node::create()->getScheduler(), replacement);
    // Gives up only the reference from new; the Director goes on using the scheduler until it is
    // destroyed.
    replacement->release();
}

TEST_F(DirectorTest, DestroyingTheDirectorExitsTheRunningScene) {
    director->runWithScene(scene("a"));
    director->mainLoop(0.1f);
    journal.clear();
    // No frame is needed: the running scene exits, is cleaned up and is deleted inside this call.
    Director::destroyInstance();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.exit", "a.cleanup", "a.dtor"}));
    // Creating a node does not bring the Director back; without one the node simply has no
    // scheduler.
    EXPECT_EQ(engine::Node::create()->getScheduler(), nullptr);
    // The old pointer dangles after destroyInstance, so the fixture's member is renewed.
    director = Director::getInstance();
    EXPECT_NE(director->getScheduler(), nullptr);
}

}  // namespace
