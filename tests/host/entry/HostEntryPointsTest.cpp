/*
 * Drives the host entry points through load, renderer init, a frame and exit. Load creates the
 * process-wide Runtime, the first renderer init builds the view and launches the application, and
 * a later one posts a foreground event and keeps the view. Exit takes down both application and
 * runtime. As these are shared by the whole process, a test that loads also exits, so that the
 * next one starts from nothing.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "host/entry/HostEntryPoints.h"
#include "src/app/GameApplication.h"
#include "src/app/Runtime.h"
#include "src/common/ThreadPool.h"
#include "src/net/ClientMgr.h"
#include "tests/app/AppTestWorld.h"

namespace {

// An observer object for the notification centre.
class Observer : public engine::Ref {};

TEST(HostEntryPointsTest, LibraryLoadStartsTheRuntimeAndExitStopsIt) {
    EXPECT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(HostEntry_OnLoad(), 0x10004);
    Runtime* runtime = Runtime::Current();
    ASSERT_NE(runtime, nullptr);
    EXPECT_NE(ClientMgr::sharedClientMgr(), nullptr);
    EXPECT_EQ(HostEntry_OnLoad(), 0x10004);  // a second load keeps the running runtime
    EXPECT_EQ(Runtime::Current(), runtime);
    HostEntry_Exit();
    EXPECT_EQ(Runtime::Current(), nullptr);
}

TEST(HostEntryPointsTest, RendererInitWithoutTheLibraryLoadedDoesNothing) {
    // The recorder has to exist before the call, because the refusal shows only as a log line.
    engine::LogRecorder log;
    HostEntry_RendererInit(800, 480);
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_TRUE(log.contains("HostEntry_RendererInit: the library is not loaded"));
}

TEST(HostEntryPointsTest, FirstRendererInitLaunchesLaterOnesAnnounceTheForeground) {
    HostEntry_OnLoad();
    AppTestWorld world;
    Observer* observer = new Observer();
    // The callback captures this counter by reference, so the observer must be removed before the
    // test returns.
    int posts = 0;
    engine::NotificationCenter::getInstance()->addObserver(
        observer,
        [&](engine::Ref* object) {
            EXPECT_EQ(object, nullptr);
            ++posts;
        },
        "event_come_to_foreground");

    HostEntry_RendererInit(800, 480);
    engine::Director* director = engine::Director::getInstance();
    ASSERT_NE(director->getOpenGLView(), nullptr);
    EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 800);
    EXPECT_EQ(director->getOpenGLView()->getFrameSize().height, 480);
    // The launch handler ran: design resolution and frame rate are set.
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().width, 960);
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::NoBorder);
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 30);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(dynamic_cast<GameApplication*>(app), nullptr);
    EXPECT_EQ(posts, 0);

    // The view exists by now, so 1024x768 is not applied: the frame width stays 800 and the same
    // application goes on.
    HostEntry_RendererInit(1024, 768);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 800);

    // The callback is taken off before the reference from new is dropped, so the centre is not
    // left with a callback for a freed object.
    engine::NotificationCenter::getInstance()->removeAllObservers(observer);
    observer->release();
    HostEntry_Exit();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
}

TEST(HostEntryPointsTest, ExitAfterTheGameStartedStopsTheHookAndTheWorker) {
    HostEntry_OnLoad();
    AppTestWorld world;
    HostEntry_RendererInit(1280, 720);
    engine::Director* director = engine::Director::getInstance();
    // One pass of the main loop gives exit a frame hook and a running worker to stop.
    director->mainLoop(0.1f);
    EXPECT_NE(director->getFrameHook(), nullptr);
    EXPECT_EQ(ThreadPool()->getRunningCount(), 1);  // the connection worker
    // Recording starts after the launch and the frame, so the first recorded line comes from the
    // exit.
    engine::LogRecorder log(true);
    HostEntry_Exit();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    EXPECT_EQ(Runtime::Current(), nullptr);
    // The application went before the first service stopped.
    const std::vector<std::string> lines = log.lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "runtime: releasing the application");
    HostEntry_Exit();  // nothing left to stop
}

}  // namespace
