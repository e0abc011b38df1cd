#include <gtest/gtest.h>

#include "src/app/LoadingBarProgress.h"

namespace {

TEST(LoadingBarProgressTest, PercentUsesUnsignedIntegerDivision) {
    // 27 scripts run 10, 10 and 7 per frame: the bar reads 37, 74 and 100 after each frame.
    EXPECT_EQ(LoadingBarProgress::percent(27, 17), 37.0f);
    EXPECT_EQ(LoadingBarProgress::percent(27, 7), 74.0f);
    EXPECT_EQ(LoadingBarProgress::percent(27, 0), 100.0f);
    EXPECT_EQ(LoadingBarProgress::percent(27, 26), 3.0f);
    EXPECT_EQ(LoadingBarProgress::percent(3, 1), 66.0f);
    EXPECT_EQ(LoadingBarProgress::percent(0, 0), 0.0f);
}

TEST(LoadingBarProgressTest, HeadFollowsTheBarAndNeverMovesBack) {
    LoadingBarProgress bar;
    // A bar 200 wide centred at 300 spans 200..400.
    EXPECT_EQ(bar.headX(300, 200, 0), 200);
    EXPECT_EQ(bar.headX(300, 200, 37), 274);
    EXPECT_EQ(bar.headX(300, 200, 50.9f), 301);
    EXPECT_EQ(bar.headX(300, 200, 10), 301);  // a later, lower reading keeps the head where it was
    // A second loading (the script total only grows, so the percent can drop) or a moved bar too.
    EXPECT_EQ(bar.headX(100, 200, 100), 301);
    EXPECT_EQ(bar.headX(300, 200, 100), 400);
}

TEST(LoadingBarProgressTest, HeadStartsAtZero) {
    LoadingBarProgress bar;
    EXPECT_EQ(bar.headX(50, 200, 0), 0);  // -50 is behind the starting value
    EXPECT_EQ(bar.headX(50, 200, 40), 30);
}

}  // namespace
