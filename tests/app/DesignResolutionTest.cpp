#include <gtest/gtest.h>

#include "src/app/DesignResolution.h"

namespace {

const engine::ResolutionPolicy kFill = engine::ResolutionPolicy::NoBorder;
const engine::ResolutionPolicy kWhole = engine::ResolutionPolicy::ShowAll;

struct Case {
    float frameW, frameH;
    int width, height;
    engine::ResolutionPolicy policy;
};

TEST(DesignResolutionTest, FrameSizesMapToDesignSizeAndPolicy) {
    const Case cases[] = {
        {1280, 720, 1280, 720, kWhole},                                      // common size as it is
        {1920, 1080, 1280, 720, kWhole},                                     // half width is 960, not greater than 960
        {2560, 1440, 1280, 720, kFill},                                      // half size beats the common size
        {2561, 1441, 1280, 720, kFill},                                      // odd halves are truncated
        {2562.9f, 1500, 1281, 750, kFill},                                   // the frame is truncated first
        {1922, 1282, 961, 641, kFill},     {1922, 1280, 1280, 720, kWhole},  // half height 640 is not greater than 640
        {1281, 769, 1280, 720, kWhole},    {800, 480, 960, 640, kFill},      // small screens fill and crop
        {1280, 639, 960, 640, kFill},      {959, 700, 960, 640, kFill},
        {1024, 768, 1024, 768, kWhole},                                     // 768 high is not "large"
        {960, 640, 960, 640, kWhole},      {1280, 800, 1280, 800, kWhole},  // wide enough but not wider than 1280
        {1400, 768, 1400, 768, kWhole},
    };
    for (const Case& c : cases) {
        DesignResolution d = DesignResolution::forFrame(c.frameW, c.frameH);
        EXPECT_EQ(d.width, c.width) << c.frameW << "x" << c.frameH;
        EXPECT_EQ(d.height, c.height) << c.frameW << "x" << c.frameH;
        EXPECT_EQ(d.policy, c.policy) << c.frameW << "x" << c.frameH;
    }
}

}  // namespace
