#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/GLView.h"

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
    {1280, 720, 1280, 720, 2}, {1920, 1080, 1280, 720, 2}, {2560, 1440, 1280, 720, 1},
    {800, 480, 960, 640, 1},   {1024, 768, 1024, 768, 2},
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

// The two policies on frames of the design's shape and of other shapes: scale, view port (frame pixels),
// visible part of the design, and points mapped from the view (origin top-left) to drawing (origin
// bottom-left) and back.
struct PolicyCase {
    const char* what;
    float frameW, frameH, designW, designH;
    int policy;
    float scale;  // the same on both axes
    engine::Rect port;
    engine::Size visible;
    Vec2 visibleOrigin;
    std::vector<std::pair<Vec2, Vec2>> viewToDrawing;
    std::vector<std::pair<Vec2, Vec2>> drawingToView;
};

TEST_F(GLViewTest, PoliciesScaleCropAndBorderTheDesign) {
    const float crop = 800.0f / 960.0f;
    const PolicyCase cases[] = {
        {"show all, same shape: a plain scale",
         1920,
         1080,
         1280,
         720,
         2,
         1.5f,
         engine::Rect(0, 0, 1920, 1080),
         engine::Size(1280, 720),
         Vec2(0, 0),
         {{Vec2(0, 0), Vec2(0, 720)}, {Vec2(1920, 1080), Vec2(1280, 0)}},
         {}},
        {"no border, same shape: a plain scale",
         2560,
         1440,
         1280,
         720,
         1,
         2.0f,
         engine::Rect(0, 0, 2560, 1440),
         engine::Size(1280, 720),
         Vec2(0, 0),
         {{Vec2(2560, 0), Vec2(1280, 720)}},
         {}},
        // 800x480 into 960x640: ratios 0.8333 (x) and 0.75 (y); the larger fills the width, the height
        // overflows by 640 * 0.8333 - 480 = 53.33 pixels, half above and half below. The frame's top-left
        // corner is the top-left of the visible part; its bottom-right the other corner.
        {"no border crops the longer side",
         800,
         480,
         960,
         640,
         1,
         crop,
         engine::Rect(0, -26.6667f, 800, 533.3333f),
         engine::Size(960, 576),
         Vec2(0, 32),
         {{Vec2(0, 0), Vec2(0, 608)}, {Vec2(800, 480), Vec2(960, 32)}},
         {{Vec2(0, 640), Vec2(0, -26.6667f)}}},
        // The same frame and design with policy 2: the smaller ratio 0.75; bars of 40 pixels left and right.
        {"show all leaves borders",
         800,
         480,
         960,
         640,
         2,
         0.75f,
         engine::Rect(40, 0, 720, 480),
         engine::Size(960, 640),
         Vec2(0, 0),
         {{Vec2(40, 0), Vec2(0, 640)}, {Vec2(760, 480), Vec2(960, 0)}, {Vec2(0, 240), Vec2(-53.3333f, 320)}},
         {{Vec2(480, 320), Vec2(400, 240)}}},
        {"show all with a tall frame",
         1024,
         768,
         1280,
         720,
         2,
         0.8f,
         engine::Rect(0, 96, 1024, 576),
         engine::Size(1280, 720),
         Vec2(0, 0),
         {{Vec2(0, 96), Vec2(0, 720)}},
         {}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.what);
        GLView* v = view(c.frameW, c.frameH, c.designW, c.designH, c.policy);
        EXPECT_FLOAT_EQ(v->getScaleX(), c.scale);
        EXPECT_FLOAT_EQ(v->getScaleY(), c.scale);
        const engine::Rect& port = v->getViewPortRect();
        EXPECT_NEAR(port.origin.x, c.port.origin.x, 1e-3);
        EXPECT_NEAR(port.origin.y, c.port.origin.y, 1e-3);
        EXPECT_NEAR(port.size.width, c.port.size.width, 1e-3);
        EXPECT_NEAR(port.size.height, c.port.size.height, 1e-3);
        EXPECT_NEAR(v->getVisibleSize().width, c.visible.width, 1e-3);
        EXPECT_NEAR(v->getVisibleSize().height, c.visible.height, 1e-3);
        expectNear(v->getVisibleOrigin(), c.visibleOrigin.x, c.visibleOrigin.y);
        for (const auto& [from, to] : c.viewToDrawing) expectNear(v->convertViewToDrawing(from), to.x, to.y);
        for (const auto& [from, to] : c.drawingToView) expectNear(v->convertDrawingToView(from), to.x, to.y);
    }
}

TEST_F(GLViewTest, ViewPointsMapToTheDesign) {
    GLView* v = view(1920, 1080, 1280, 720, 2);
    expectNear(v->convertViewToDesign(Vec2(300, 150)), 200, 100);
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
