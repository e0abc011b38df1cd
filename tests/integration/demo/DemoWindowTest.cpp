#include <gtest/gtest.h>

#include "tests/integration/demo/DemoRun.h"

namespace {

using demo_test::dump;
using demo_test::find;

// DEMO_WINDOW=1 runs the same demo in bramble-host's window, and the window shows the same scene.
TEST(DemoWindowTest, TheWindowShowsTheDemoScene) {
    const demo_test::DemoRun run = demo_test::runDemo(90, true);
    ASSERT_EQ(run.status, 0) << dump(run.lines);
    EXPECT_NE(find(run.lines, "host   window 1280x720"), -1) << dump(run.lines);
    EXPECT_NE(find(run.lines,
                   "demo scene: wisp animation of 4 frame(s) from sprites/wisp.plist in hue 0 (shown) "
                   "and hue -120 (shown)"),
              -1)
        << dump(run.lines);
    EXPECT_NE(find(run.lines, "the window's last frame written to"), -1) << dump(run.lines);
    demo_test::expectDemoScene(run.lastFrame);
}

}  // namespace
