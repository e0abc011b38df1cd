#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/image/Image.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/textures/Texture2D.h"

namespace {

using engine::Color4B;

// A node drawing a texture over its content size with nearest sampling.
class Picture : public engine::Node {
public:
    explicit Picture(engine::Texture2D* texture) : texture_(texture) { texture_->retain(); }
    ~Picture() override { texture_->release(); }
    void draw(engine::DrawContext* context, const engine::AffineTransform& nodeToWorld) override {
        if (!context) return;
        const engine::Size& size = getContentSize();
        const Color4B color(255, 255, 255, getOpacity());
        const engine::Vertex quad[4] = {{engine::Vec2(0, 0), color, 0, 1},
                                        {engine::Vec2(size.width, 0), color, 1, 1},
                                        {engine::Vec2(0, size.height), color, 0, 0},
                                        {engine::Vec2(size.width, size.height), color, 1, 0}};
        context->drawQuad(texture_, quad, nodeToWorld, engine::kBlendPremultiplied, engine::Sampling::Nearest);
    }

private:
    engine::Texture2D* texture_;
};

// 2x2 texels: red, green (top row); blue, white (bottom row).
engine::Image checker() {
    engine::Image image(2, 2);
    image.setPixel(0, 0, Color4B(255, 0, 0, 255));
    image.setPixel(1, 0, Color4B(0, 255, 0, 255));
    image.setPixel(0, 1, Color4B(0, 0, 255, 255));
    image.setPixel(1, 1, Color4B(255, 255, 255, 255));
    return image;
}

class SoftwareRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        // A 200x100 frame showing a 100x50 design: scale 2, no borders.
        engine::GLView* view = engine::GLView::createWithFrameSize(200, 100);
        view->setDesignResolutionSize(100, 50, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);
        renderer.configure(*view);
        renderer.setClearColor(Color4B(0, 0, 0, 255));
        list.setBackend(&renderer);
        director->setDrawContext(&list);
    }
    void TearDown() override {
        director->setDrawContext(nullptr);
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }

    engine::Director* director = nullptr;
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
};

TEST_F(SoftwareRendererTest, SolidLayersInZOrderWithOpacity) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(40, 40, 40, 255)), -10);
    engine::LayerColor* green = engine::LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    engine::LayerColor* red = engine::LayerColor::create(Color4B(255, 0, 0, 128), 10, 10);
    red->setPosition(5, 5);
    scene->addChild(red, 2);
    scene->addChild(green, 1);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 30);
    const engine::Image& out = renderer.getImage();
    ASSERT_EQ(out.getWidth(), 200);
    ASSERT_EQ(out.getHeight(), 100);
    // Drawing (0,0) is the bottom-left pixel; 1 design unit is 2 pixels.
    EXPECT_EQ(out.getPixel(0, 99), Color4B(0, 255, 0, 255));
    EXPECT_EQ(out.getPixel(9, 90), Color4B(0, 255, 0, 255));
    EXPECT_EQ(out.getPixel(19, 90), Color4B(0, 255, 0, 255));  // red starts at design (5, 5): pixel row 89
    EXPECT_EQ(out.getPixel(20, 90), Color4B(40, 40, 40, 255));
    // Half-transparent red over green where they overlap, over grey elsewhere.
    EXPECT_EQ(out.getPixel(15, 85), Color4B(128, 127, 0, 255));
    EXPECT_EQ(out.getPixel(25, 75), Color4B(148, 20, 20, 255));
    EXPECT_EQ(out.getPixel(199, 0), Color4B(40, 40, 40, 255));
    EXPECT_EQ(renderer.getFramesDrawn(), 1u);

    // Invisible nodes draw nothing; the next frame starts cleared.
    red->setVisible(false);
    director->mainLoop(1.0f / 30);
    EXPECT_EQ(out.getPixel(25, 75), Color4B(40, 40, 40, 255));
}

TEST_F(SoftwareRendererTest, TexturedRectUnderScaleAndRotation) {
    engine::Scene* scene = engine::Scene::create();
    auto* picture = new Picture(engine::Texture2D::createWithImage(checker()));
    picture->autorelease();
    picture->setContentSize(engine::Size(20, 20));
    picture->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    picture->setPosition(50, 25);
    scene->addChild(picture);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 30);
    const engine::Image& out = renderer.getImage();
    // The picture covers design (40..60, 15..35) = pixels x 80..119, y 30..69; the texture's top row is
    // at the top.
    EXPECT_EQ(out.getPixel(85, 35), Color4B(255, 0, 0, 255));       // top-left: red
    EXPECT_EQ(out.getPixel(115, 35), Color4B(0, 255, 0, 255));      // top-right: green
    EXPECT_EQ(out.getPixel(85, 65), Color4B(0, 0, 255, 255));       // bottom-left: blue
    EXPECT_EQ(out.getPixel(115, 65), Color4B(255, 255, 255, 255));  // bottom-right: white
    EXPECT_EQ(out.getPixel(79, 50), Color4B(0, 0, 0, 255));
    EXPECT_EQ(out.getPixel(120, 50), Color4B(0, 0, 0, 255));

    // 90 degrees clockwise: the top-left texel moves to the top-right.
    picture->setRotation(90);
    director->mainLoop(1.0f / 30);
    EXPECT_EQ(out.getPixel(115, 35), Color4B(255, 0, 0, 255));
    EXPECT_EQ(out.getPixel(115, 65), Color4B(0, 255, 0, 255));
    EXPECT_EQ(out.getPixel(85, 35), Color4B(0, 0, 255, 255));

    // Opacity and tint multiply.
    picture->setRotation(0);
    picture->setOpacity(0);
    director->mainLoop(1.0f / 30);
    EXPECT_EQ(out.getPixel(85, 35), Color4B(0, 0, 0, 255));
}

TEST_F(SoftwareRendererTest, PngRoundTrip) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(Color4B(10, 20, 30, 255)));
    engine::LayerColor* box = engine::LayerColor::create(Color4B(250, 200, 0, 255), 30, 20);
    box->setPosition(35, 15);
    box->setRotation(30);
    scene->addChild(box);
    director->runWithScene(scene);
    director->mainLoop(1.0f / 30);
    std::string path = std::string(BRAMBLE_BINARY_DIR) + "/tests/engine/render/frame.png";
    ASSERT_TRUE(renderer.getImage().savePNG(path));
    engine::Image back;
    ASSERT_TRUE(back.loadPNG(path));
    EXPECT_EQ(back.getWidth(), 200);
    EXPECT_EQ(back.getHeight(), 100);
    EXPECT_EQ(back.getData(), renderer.getImage().getData());
    EXPECT_FALSE(back.loadPNG(std::string("/nonexistent/x.png")));
    const unsigned char junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(back.loadPNG(junk, sizeof junk));
    EXPECT_EQ(back.getWidth(), 200);  // unchanged by the failures
}

TEST(EngineImageTest, PixelsOutsideAreHarmless) {
    engine::Image image(3, 2, Color4B(1, 2, 3, 4));
    EXPECT_EQ(image.getPixel(2, 1), Color4B(1, 2, 3, 4));
    EXPECT_EQ(image.getPixel(3, 0), Color4B(0, 0, 0, 0));
    image.setPixel(-1, 0, Color4B());
    EXPECT_EQ(image.getData().size(), 24u);
    engine::Image empty;
    EXPECT_FALSE(empty.savePNG("/tmp/never-written.png"));
}

}  // namespace

namespace {

TEST(SoftwareRendererFrameTest, TheFrameComesOutWithStraightAlpha) {
    // A transparent target, half of it under a half-transparent white and a quarter-transparent red:
    // the picture holds the colours as drawn, not premultiplied (the rows are 7 pixels, so runs of four
    // and a rest).
    engine::SoftwareRenderer renderer;
    renderer.setClearColor(Color4B(0, 0, 0, 0));
    renderer.configure(7, 3, 1.0f, 1.0f, 0.0f, 0.0f);
    engine::DrawList list;
    list.beginFrame();
    list.drawSolidRect(engine::Size(4, 3), engine::AffineTransform::identity(), Color4B(255, 255, 255, 128));
    list.drawSolidRect(engine::Size(2, 3), engine::AffineTransform::make(1, 0, 0, 1, 5, 0), Color4B(255, 0, 0, 64));
    renderer.render(list);
    const engine::Image& out = renderer.getImage();
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(out.getPixel(0, y), Color4B(255, 255, 255, 128));
        EXPECT_EQ(out.getPixel(3, y), Color4B(255, 255, 255, 128));
        EXPECT_EQ(out.getPixel(4, y), Color4B(0, 0, 0, 0));
        EXPECT_EQ(out.getPixel(6, y), Color4B(255, 0, 0, 64));
    }
    // The next frame starts again from the clear colour.
    list.beginFrame();
    renderer.render(list);
    EXPECT_EQ(out.getPixel(0, 0), Color4B(0, 0, 0, 0));
    EXPECT_EQ(renderer.getFramesDrawn(), 2u);
}

}  // namespace
