#include "host/entry/HostEntryPoints.h"

#include <gtest/gtest.h>

#include "engine/base/NotificationCenter.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "src/app/GameApplication.h"
#include "tests/app/AppTestWorld.h"

namespace {

// An observer object for the notification centre.
class Observer : public engine::Ref {};

TEST(HostEntryPointsTest, LibraryLoadAnswersInterfaceVersionOnePointFour) {
    EXPECT_EQ(HostEntry_OnLoad(), 0x10004);
}

TEST(HostEntryPointsTest, FirstRendererInitLaunchesLaterOnesAnnounceTheForeground) {
    AppTestWorld world;
    Observer* observer = new Observer();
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

    HostEntry_RendererInit(1024, 768);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(engine::Application::getInstance(), app);
    EXPECT_EQ(director->getOpenGLView()->getFrameSize().width, 800);

    HostEntry_Exit();
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    engine::NotificationCenter::getInstance()->removeAllObservers(observer);
    observer->release();
}

TEST(HostEntryPointsTest, ExitAfterTheGameStartedStopsTheHookAndTheWorker) {
    AppTestWorld world;
    HostEntry_RendererInit(1280, 720);
    engine::Director* director = engine::Director::getInstance();
    director->mainLoop(0.1f);
    EXPECT_NE(director->getFrameHook(), nullptr);
    HostEntry_Exit();
    EXPECT_EQ(director->getFrameHook(), nullptr);
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    HostEntry_Exit();  // nothing left to release
}

}  // namespace
