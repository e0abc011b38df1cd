#include "engine/director/GLView.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

#include <gtest/gtest.h>

namespace {

using engine::GLView;
using engine::ResolutionPolicy;
using engine::Vec2;

struct Row {
    float frameW, frameH;  // the view's frame
    float designW, designH;
    int policy;
};

// The application's design-resolution table (its choice); the view's job is the policy and the mapping.
const Row kTable[] = {
    {1280, 720, 1280, 720, 2},
    {1920, 1080, 1280, 720, 2},
    {2560, 1440, 1280, 720, 1},
    {800, 480, 960, 640, 1},
    {1024, 768, 1024, 768, 2},
};

class GLViewTest : public ::testing::Test {
protected:
    GLView* view(float w, float h, float dw, float dh, int policy) {
        GLView* v = GLView::createWithFrameSize(w, h);
        v->setDesignResolutionSize(dw, dh, policy);
        return v;
    }
    engine::AutoreleasePool pool;
};

void expectNear(const Vec2& got, float x, float y) {
    EXPECT_NEAR(got.x, x, 1e-3) << "x";
    EXPECT_NEAR(got.y, y, 1e-3) << "y";
}

TEST_F(GLViewTest, TheTableRowsMapFrameCornersAndCentre) {
    for (const Row& row : kTable) {
        SCOPED_TRACE(testing::Message() << row.frameW << "x" << row.frameH);
        GLView* v = view(row.frameW, row.frameH, row.designW, row.designH, row.policy);
        EXPECT_EQ(static_cast<int>(v->getResolutionPolicy()), row.policy);
        EXPECT_EQ(v->getDesignResolutionSize(), engine::Size(row.designW, row.designH));
        // Every row has the design's shape or a uniform scale, so the frame centre is the design centre.
        expectNear(v->convertViewToDrawing(Vec2(row.frameW / 2, row.frameH / 2)), row.designW / 2, row.designH / 2);
        // Mapping there and back.
        Vec2 p(row.frameW * 0.25f, row.frameH * 0.75f);
        expectNear(v->convertDrawingToView(v->convertViewToDrawing(p)), p.x, p.y);
    }
}

TEST_F(GLViewTest, SameShapeShowAllIsAPlainScale) {
    GLView* v = view(1920, 1080, 1280, 720, 2);
    EXPECT_FLOAT_EQ(v->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(v->getScaleY(), 1.5f);
    EXPECT_EQ(v->getViewPortRect(), engine::Rect(0, 0, 1920, 1080));
    EXPECT_EQ(v->getVisibleSize(), engine::Size(1280, 720));
    EXPECT_EQ(v->getVisibleOrigin(), Vec2(0, 0));
    // View origin is top-left, drawing origin bottom-left.
    expectNear(v->convertViewToDrawing(Vec2(0, 0)), 0, 720);
    expectNear(v->convertViewToDrawing(Vec2(1920, 1080)), 1280, 0);
    expectNear(v->convertViewToDesign(Vec2(300, 150)), 200, 100);
}

TEST_F(GLViewTest, SameShapeNoBorderIsAPlainScale) {
    GLView* v = view(2560, 1440, 1280, 720, 1);
    EXPECT_FLOAT_EQ(v->getScaleX(), 2.0f);
    EXPECT_EQ(v->getViewPortRect(), engine::Rect(0, 0, 2560, 1440));
    EXPECT_EQ(v->getVisibleSize(), engine::Size(1280, 720));
    expectNear(v->convertViewToDrawing(Vec2(2560, 0)), 1280, 720);
}

TEST_F(GLViewTest, NoBorderCropsTheLongerSide) {
    // 800x480 into 960x640: ratios 0.8333 (x) and 0.75 (y); the larger fills the width, the height
    // overflows by 640 * 0.8333 - 480 = 53.33 pixels, half above and half below.
    GLView* v = view(800, 480, 960, 640, 1);
    float s = 800.0f / 960.0f;
    EXPECT_FLOAT_EQ(v->getScaleX(), s);
    EXPECT_FLOAT_EQ(v->getScaleY(), s);
    const engine::Rect& port = v->getViewPortRect();
    EXPECT_NEAR(port.origin.x, 0, 1e-3);
    EXPECT_NEAR(port.origin.y, -26.6667, 1e-3);
    EXPECT_NEAR(port.size.width, 800, 1e-3);
    EXPECT_NEAR(port.size.height, 533.3333, 1e-3);
    EXPECT_NEAR(v->getVisibleSize().width, 960, 1e-3);
    EXPECT_NEAR(v->getVisibleSize().height, 576, 1e-3);
    expectNear(v->getVisibleOrigin(), 0, 32);
    // The frame's top-left corner is the top-left of the visible part; its bottom-right the other corner.
    expectNear(v->convertViewToDrawing(Vec2(0, 0)), 0, 608);
    expectNear(v->convertViewToDrawing(Vec2(800, 480)), 960, 32);
    expectNear(v->convertDrawingToView(Vec2(0, 640)), 0, -26.6667f);
}

TEST_F(GLViewTest, ShowAllLeavesBorders) {
    // The same frame and design with policy 2: the smaller ratio 0.75; bars of 40 pixels left and right.
    GLView* v = view(800, 480, 960, 640, 2);
    EXPECT_FLOAT_EQ(v->getScaleX(), 0.75f);
    EXPECT_EQ(v->getViewPortRect(), engine::Rect(40, 0, 720, 480));
    EXPECT_EQ(v->getVisibleSize(), engine::Size(960, 640));
    EXPECT_EQ(v->getVisibleOrigin(), Vec2(0, 0));
    expectNear(v->convertViewToDrawing(Vec2(40, 0)), 0, 640);
    expectNear(v->convertViewToDrawing(Vec2(760, 480)), 960, 0);
    expectNear(v->convertViewToDrawing(Vec2(0, 240)), -53.3333f, 320);  // in the left border
    expectNear(v->convertDrawingToView(Vec2(480, 320)), 400, 240);
}

TEST_F(GLViewTest, ShowAllWithATallFrame) {
    GLView* v = view(1024, 768, 1280, 720, 2);
    float s = 1024.0f / 1280.0f;
    EXPECT_FLOAT_EQ(v->getScaleX(), s);
    EXPECT_NEAR(v->getViewPortRect().origin.y, (768 - 720 * s) / 2, 1e-3);
    expectNear(v->convertViewToDrawing(Vec2(0, (768 - 720 * s) / 2)), 0, 720);
}

TEST_F(GLViewTest, OtherPoliciesAndNoDesign) {
    GLView* v = GLView::createWithFrameSize(1000, 500);
    EXPECT_EQ(v->getResolutionPolicy(), ResolutionPolicy::Unknown);
    EXPECT_EQ(v->getDesignResolutionSize(), engine::Size(1000, 500));
    expectNear(v->convertViewToDrawing(Vec2(10, 10)), 10, 490);
    v->setDesignResolutionSize(500, 500, ResolutionPolicy::ExactFit);
    EXPECT_FLOAT_EQ(v->getScaleX(), 2);
    EXPECT_FLOAT_EQ(v->getScaleY(), 1);
    v->setDesignResolutionSize(500, 400, ResolutionPolicy::FixedHeight);
    EXPECT_FLOAT_EQ(v->getScaleX(), 1.25f);
    EXPECT_EQ(v->getDesignResolutionSize(), engine::Size(800, 400));
    v->setDesignResolutionSize(500, 400, ResolutionPolicy::FixedWidth);
    EXPECT_FLOAT_EQ(v->getScaleY(), 2);
    EXPECT_EQ(v->getDesignResolutionSize(), engine::Size(500, 250));
    // The frame changing later keeps the chosen design and policy.
    v->setDesignResolutionSize(960, 640, 2);
    v->setFrameSize(1920, 1280);
    EXPECT_FLOAT_EQ(v->getScaleX(), 2);
    EXPECT_EQ(v->getDesignResolutionSize(), engine::Size(960, 640));
}

TEST_F(GLViewTest, BadDesignsAreRefused) {
    engine::LogRecorder log;
    GLView* v = view(800, 480, 960, 640, 1);
    v->setDesignResolutionSize(0, 640, 1);
    v->setDesignResolutionSize(960, -1, 2);
    v->setDesignResolutionSize(960, 640, 7);
    EXPECT_EQ(v->getDesignResolutionSize(), engine::Size(960, 640));
    EXPECT_EQ(v->getResolutionPolicy(), ResolutionPolicy::NoBorder);
    EXPECT_EQ(log.lines().size(), 3u);
}

}  // namespace
