/*
 * Draws sprites through the director into a small software-rendered picture and compares single
 * pixels, and checks which texture and frame a sprite holds. The fixture writes a 4x2 picture to
 * disk and wires view, renderer and draw list to the shared director. A drawing test puts a sprite
 * in a scene, runs one pass of the main loop and then reads the renderer's image. The other tests
 * look only at the sprite's state and at the log. The director and the texture cache outlive a
 * single test unless they are destroyed, so TearDown takes both down.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/nodes/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

// A green texel tinted pure red also comes out as this opaque black, so a probe for it does not by
// itself prove that nothing was drawn there.
const Color4B kBackground(0, 0, 0, 255);
// Each of the eight texels gets a colour of its own, so a flipped, shifted or swapped picture
// cannot pass the probes.
const Color4B kRed(255, 0, 0, 255), kGreen(0, 255, 0, 255), kBlue(0, 0, 255, 255), kWhite(255, 255, 255, 255);
const Color4B kYellow(255, 255, 0, 255), kCyan(0, 255, 255, 255), kMagenta(255, 0, 255, 255), kGrey(90, 90, 90, 255);

// 4x2 texels; the top row is row 0.
engine::Image fourByTwo() {
    engine::Image image(4, 2);
    const Color4B texels[2][4] = {{kRed, kGreen, kBlue, kWhite}, {kYellow, kCyan, kMagenta, kGrey}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, texels[y][x]);
    return image;
}

// A 40x20 frame without a design resolution: one drawing unit is one pixel, drawing y 0 is pixel row 19.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        // Starts from an empty texture cache, whatever ran earlier in the same process.
        engine::TextureCache::destroyInstance();
        // The first write creates an empty file and yields its full path; savePNG then fills that
        // file with the real picture.
        picturePath = folder.write("four.png", "");
        ASSERT_TRUE(fourByTwo().savePNG(picturePath));
        director = engine::Director::getInstance();
        engine::GLView* view = engine::GLView::createWithFrameSize(40, 20);
        director->setOpenGLView(view);
        renderer.configure(*view);
        renderer.setClearColor(kBackground);
        list.setBackend(&renderer);
        director->setDrawContext(&list);
    }
    void TearDown() override {
        // The draw list and the renderer are members of this fixture, so the director has to let
        // go of the list before they are destroyed.
        director->setDrawContext(nullptr);
        engine::Director::destroyInstance();
        engine::TextureCache::destroyInstance();
        // Emptied last, so that sprites and scenes the tests never retained are gone before the
        // next test.
        engine::AutoreleasePool::getCurrent().clear();
    }

    test_support::TempFolder folder{"engine-sprite"};
    std::string picturePath;
    engine::Director* director = nullptr;
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
};

TEST_F(SpriteTest, ASpriteOfAFileShowsTheWholePictureAroundItsCentre) {
    engine::Sprite* sprite = engine::Sprite::create(picturePath);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(0, 0, 4, 2));
    engine::Texture2D* texture = sprite->getTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(engine::TextureCache::getInstance()->getTextureForKey(picturePath), texture);
    EXPECT_EQ(engine::Sprite::create(picturePath)->getTexture(), texture);  // one texture for both

    // The sprite keeps its texture when the cache lets go of it: the sprite and the frame it shows hold it.
    sprite->retain();
    engine::TextureCache::destroyInstance();
    // This also destroys the second sprite made above, which was never retained. It would
    // otherwise add to the texture's reference count.
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    EXPECT_EQ(sprite->getSpriteFrame()->getTexture(), texture);
    engine::Sprite* again = engine::Sprite::createWithTexture(texture);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getContentSize(), engine::Size(4, 2));
    sprite->release();
}

TEST_F(SpriteTest, NoPictureMeansNoSprite) {
    engine::LogRecorder logs;
    EXPECT_EQ(engine::Sprite::create(folder / "absent.png"), nullptr);
    EXPECT_TRUE(logs.contains("Sprite: no picture from " + folder / "absent.png"));
    const std::string text = folder.write("text.png", "not a picture");
    EXPECT_EQ(engine::Sprite::create(text), nullptr);
    EXPECT_TRUE(logs.contains("Sprite: no picture from " + text));
    // A null texture is refused with a null sprite, so callers have to test the result.
    EXPECT_EQ(engine::Sprite::createWithTexture(nullptr), nullptr);
}

// One pixel to read from the finished picture and the colour it must have.
struct Probe {
    int x;
    int y;  // pixel row from the top
    Color4B expected;
};

// One way to place and tint the sprite, with the pixels that tell whether it landed there.
struct Placement {
    const char* what;
    Vec2 anchor;
    float scale;
    Vec2 position;
    Color3B tint;
    std::vector<Probe> probes;
};

TEST_F(SpriteTest, DrawsItsTexelsWhereAnchorPositionAndScalePutThem) {
    // Drawing y runs upwards and pixel rows downwards, so row = 19 - y. Centred at (20, 10), the
    // 4x2 sprite spans y 9 to 11, and its top row of texels lands in row 19 - 10 = 9. At scale 2
    // from (4, 4), blue is the third texel and covers x 8 and 9, with magenta below it in rows 14
    // and 15. Probes just outside each edge catch a sprite that is one pixel too large or shifted.
    // In the tinted case white and yellow turn red, while green turns black.
    const Placement placements[] = {
        {"centred at (20, 10): drawing x 18..22, y 9..11",
         Vec2(0.5f, 0.5f),
         1.0f,
         Vec2(20, 10),
         Color3B(),
         {{18, 9, kRed},
          {19, 9, kGreen},
          {21, 9, kWhite},
          {18, 10, kYellow},
          {21, 10, kGrey},
          {17, 9, kBackground},
          {22, 10, kBackground},
          {18, 8, kBackground},
          {18, 11, kBackground}}},
        {"corner at (4, 4), twice the size: drawing x 4..12, y 4..8",
         Vec2(0, 0),
         2.0f,
         Vec2(4, 4),
         Color3B(),
         {{4, 12, kRed},
          {5, 13, kRed},
          {6, 12, kGreen},
          {11, 12, kWhite},
          {4, 15, kYellow},
          {11, 15, kGrey},
          {9, 14, kMagenta},
          {3, 12, kBackground},
          {12, 12, kBackground},
          {4, 11, kBackground},
          {4, 16, kBackground}}},
        {"top-right corner at the frame's top-right",
         Vec2(1, 1),
         1.0f,
         Vec2(40, 20),
         Color3B(),
         {{36, 0, kRed}, {39, 0, kWhite}, {39, 1, kGrey}, {35, 0, kBackground}, {36, 2, kBackground}}},
        {"tinted red",
         Vec2(0.5f, 0.5f),
         1.0f,
         Vec2(20, 10),
         Color3B(255, 0, 0),
         {{21, 9, kRed}, {19, 9, kBackground}, {18, 10, kRed}}},
    };
    for (const Placement& p : placements) {
        SCOPED_TRACE(p.what);
        engine::Scene* scene = engine::Scene::create();
        engine::Sprite* sprite = engine::Sprite::create(picturePath);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(p.anchor);
        sprite->setScale(p.scale);
        sprite->setPosition(p.position);
        sprite->setColor(p.tint);
        scene->addChild(sprite);
        // The first placement starts the director; the later ones must replace the scene that is
        // already running.
        if (director->getRunningScene() == nullptr)
            director->runWithScene(scene);
        else
            director->replaceScene(scene);
        // A single pass has to make the scene current and draw it, because the pixels are read
        // straight afterwards.
        director->mainLoop(1.0f / 30);
        const engine::Image& out = renderer.getImage();
        for (const Probe& probe : p.probes) {
            EXPECT_EQ(out.getPixel(probe.x, probe.y), probe.expected) << "pixel " << probe.x << ", " << probe.y;
        }
    }
}

TEST_F(SpriteTest, ShowsTheFrameItIsGivenAndKeepsItForAnimations) {
    engine::Texture2D* texture = engine::Texture2D::createWithImage(fourByTwo());
    ASSERT_NE(texture, nullptr);
    // A 2x2 piece of the texture that stands for part of a 6x4 picture, shifted one unit to the
    // right of its centre.
    engine::SpriteFrame* trimmed = engine::SpriteFrame::createWithTexture(texture, engine::Rect(1, 0, 2, 2), false,
                                                                          Vec2(1, 0), engine::Size(6, 4));
    engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
    engine::SpriteFrame* original = sprite->getSpriteFrame();
    ASSERT_NE(original, nullptr);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
    EXPECT_EQ(original->getRect(), engine::Rect(0, 0, 4, 2));

    sprite->setSpriteFrame(trimmed);
    EXPECT_EQ(sprite->getSpriteFrame(), trimmed);
    EXPECT_TRUE(sprite->isFrameDisplayed(trimmed));
    EXPECT_FALSE(sprite->isFrameDisplayed(original));
    // The content size follows the untrimmed 6x4 picture and not the 2x2 piece, so layout does not
    // change with trimming.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(6, 4));
    EXPECT_EQ(sprite->getTextureRect(), engine::Rect(1, 0, 2, 2));
    // The piece's lower left corner within the whole: (6 - 2) / 2 + 1 = 3 across and (4 - 2) / 2 +
    // 0 = 1 up.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(3, 1));

    // The frame kept at the start puts everything back.
    sprite->setSpriteFrame(original);
    EXPECT_EQ(sprite->getContentSize(), engine::Size(4, 2));
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(0, 0));

    // A frame name the cache does not know changes nothing.
    engine::LogRecorder logs;
    // An unknown name is logged and leaves the current frame in place instead of clearing it.
    sprite->setSpriteFrame("absent.png");
    EXPECT_TRUE(logs.contains("Sprite: no sprite frame named absent.png"));
    EXPECT_EQ(sprite->getSpriteFrame(), original);

    // A new rectangle is a new frame, untrimmed.
    sprite->setTextureRect(engine::Rect(2, 1, 2, 1));
    EXPECT_NE(sprite->getSpriteFrame(), original);
    EXPECT_EQ(sprite->getSpriteFrame()->getRect(), engine::Rect(2, 1, 2, 1));
    // With the original size equal to the rectangle's 2x1 there is no margin left, and the content
    // size shrinks to match.
    EXPECT_EQ(sprite->getSpriteFrame()->getOriginalSize(), engine::Size(2, 1));
    EXPECT_EQ(sprite->getContentSize(), engine::Size(2, 1));
}

}  // namespace
