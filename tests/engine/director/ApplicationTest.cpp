/*
 * Checks that an application is the shared instance for as long as it lives, and that run() goes
 * through the launch handler, returning 0 when the handler accepts and 1 when it refuses.
 */
#include <gtest/gtest.h>

#include "engine/director/Application.h"
#include "engine/director/Director.h"

namespace {

class TestApplication : public engine::Application {
public:
    bool answer = true;
    int launches = 0, backgrounds = 0, foregrounds = 0;

    bool applicationDidFinishLaunching() override {
        ++launches;
        // Set through the application but read back from the Director, which shows that the call
        // is passed on.
        setAnimationInterval(1.0 / 30);
        return answer;
    }
    void applicationDidEnterBackground() override { ++backgrounds; }
    void applicationWillEnterForeground() override { ++foregrounds; }
};

TEST(ApplicationTest, RunCallsTheLaunchHandler) {
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    {
        TestApplication app;
        EXPECT_EQ(engine::Application::getInstance(), &app);
        EXPECT_EQ(app.run(), 0);
        EXPECT_EQ(app.launches, 1);
        EXPECT_DOUBLE_EQ(engine::Director::getInstance()->getAnimationInterval(), 1.0 / 30);
        app.answer = false;
        EXPECT_EQ(app.run(), 1);
        engine::Application::getInstance()->applicationDidEnterBackground();
        engine::Application::getInstance()->applicationWillEnterForeground();
        EXPECT_EQ(app.backgrounds, 1);
        EXPECT_EQ(app.foregrounds, 1);
    }
    EXPECT_EQ(engine::Application::getInstance(), nullptr);
    // The interval set at launch lives in the Director, so that instance is dropped to keep it
    // from later tests.
    engine::Director::destroyInstance();
}

}  // namespace
