#include "host/program/HostOptions.h"

#include <gtest/gtest.h>

namespace {

TEST(HostOptionsTest, ReadsEveryOption) {
    HostOptions options;
    std::string error;
    ASSERT_TRUE(options.parse({"--work", "w", "--assets", "a", "--width", "800", "--height", "480", "--frames", "0",
                               "--frame-time", "0.05", "--log", "l.txt", "--heap-size", "600000", "--heap-free",
                               "81919", "--check-update-at", "7", "--realtime", "--screenshot", "s.png"},
                              error))
        << error;
    EXPECT_EQ(options.workDir, "w");
    EXPECT_EQ(options.assetsDir, "a");
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.frames, 0);
    EXPECT_FLOAT_EQ(options.frameTime, 0.05f);
    EXPECT_EQ(options.logPath, "l.txt");
    EXPECT_EQ(options.heapSize, 600000);
    EXPECT_EQ(options.heapFree, 81919);
    EXPECT_EQ(options.checkUpdateAt, 7);
    EXPECT_TRUE(options.realTime);
    EXPECT_EQ(options.screenshotPath, "s.png");
}

TEST(HostOptionsTest, RefusesBadInputWithAReason) {
    const std::vector<std::vector<std::string>> bad = {
        {},                                                     // folders are required
        {"--work", "w"},
        {"--work", "w", "--assets", "a", "--width"},            // value missing
        {"--work", "w", "--assets", "a", "--width", "0"},
        {"--work", "w", "--assets", "a", "--width", "12x"},
        {"--work", "w", "--assets", "a", "--frames", "-1"},
        {"--work", "w", "--assets", "a", "--frame-time", "0"},
        {"--work", "w", "--assets", "a", "--frame-time", "nan"},
        {"--work", "w", "--assets", "a", "--heap-size", "99999999999999999999"},
        {"--work", "w", "--assets", "a", "--colour", "red"},
    };
    for (const auto& args : bad) {
        HostOptions options;
        std::string error;
        EXPECT_FALSE(options.parse(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
