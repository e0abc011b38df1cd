#include "src/app/DesignResolution.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    float frameW, frameH;
    int width, height, policy;
};

TEST(DesignResolutionTest, FrameSizesMapToDesignSizeAndPolicy) {
    const Case cases[] = {
        {1280, 720, 1280, 720, 2},    // common size as it is
        {1920, 1080, 1280, 720, 2},   // half width is 960, not greater than 960
        {2560, 1440, 1280, 720, 1},   // half size beats the common size
        {2561, 1441, 1280, 720, 1},   // odd halves are truncated
        {2562.9f, 1500, 1281, 750, 1},  // the frame is truncated first
        {1922, 1282, 961, 641, 1},
        {1922, 1280, 1280, 720, 2},   // half height 640 is not greater than 640
        {1281, 769, 1280, 720, 2},
        {800, 480, 960, 640, 1},      // small screens fill and crop
        {1280, 639, 960, 640, 1},
        {959, 700, 960, 640, 1},
        {1024, 768, 1024, 768, 2},    // 768 high is not "large"
        {960, 640, 960, 640, 2},
        {1280, 800, 1280, 800, 2},    // wide enough but not wider than 1280
        {1400, 768, 1400, 768, 2},
    };
    for (const Case& c : cases) {
        DesignResolution d = DesignResolution::forFrame(c.frameW, c.frameH);
        EXPECT_EQ(d.width, c.width) << c.frameW << "x" << c.frameH;
        EXPECT_EQ(d.height, c.height) << c.frameW << "x" << c.frameH;
        EXPECT_EQ(d.policy, c.policy) << c.frameW << "x" << c.frameH;
    }
}

}  // namespace
