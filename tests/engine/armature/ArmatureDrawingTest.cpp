// What an armature looks like in two poses of the hero fixture, drawn through the draw list's software
// backend and checked against golden pictures.
#include <gtest/gtest.h>

#include <string>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/Bone.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/nodes/LayerColor.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/support/FileBytes.h"

namespace {

using engine::Color4B;

constexpr int kGoldenTolerance = 2;
const Color4B kBackground(40, 40, 60, 255);

// A picture of one colour with a darker one-texel border, so turns and overlaps show.
engine::Image block(int width, int height, Color4B color) {
    engine::Image image(width, height);
    // Halves each colour channel but keeps the border opaque: (200, 60, 60) gives (100, 30, 30).
    const Color4B edge(color.r / 2, color.g / 2, color.b / 2, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, x == 0 || y == 0 || x == width - 1 || y == height - 1 ? edge : color);
    return image;
}

// Wraps the image in a texture and caches one frame covering all of it under the given name, so
// later lookups find it without an image file. It returns void because ASSERT_NE needs that.
void addFrame(const std::string& name, engine::Image image) {
    engine::Texture2D* texture = engine::Texture2D::createWithImage(std::move(image));
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrame* frame = engine::SpriteFrame::createWithTexture(
        texture,
        engine::Rect(0, 0, static_cast<float>(texture->getPixelsWide()), static_cast<float>(texture->getPixelsHigh())));
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
}

// Holds one hero armature outside any scene or scheduler. Each test picks an animation, advances
// it by hand with update() and then compares one rendered picture, so the pose depends only on the
// time passed in.
class ArmatureDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops armature data left by earlier tests, so the hero comes from the file read here.
        engine::ArmatureDataManager::destroyInstance();
        const std::string text = test_support::readFile(std::string(BRAMBLE_SOURCE_DIR) +
                                                        "/demo/world/animations/armature/hero/hero.ExportJson");
        engine::ArmatureFileContents contents;
        std::string reason;
        ASSERT_TRUE(engine::ArmatureJsonReader::read(text.data(), text.size(), engine::ArmatureReadOptions(), contents,
                                                     reason));
        engine::ArmatureDataManager::getInstance()->addFileContents(contents, "hero.ExportJson");
        // The frames are cached before the armature is created, under names matching the images
        // its displays use. Flat blocks replace the real art, so the pictures depend on pose, tint
        // and overlap alone.
        addFrame("hero_body.png", block(20, 30, Color4B(200, 60, 60, 255)));
        addFrame("hero_head.png", block(16, 16, Color4B(240, 200, 120, 255)));
        addFrame("hero_arm.png", block(6, 16, Color4B(60, 160, 60, 255)));
        addFrame("hero_sword.png", block(4, 20, Color4B(220, 220, 240, 255)));
        addFrame("hero_sword_glow.png", block(8, 24, Color4B(120, 230, 255, 255)));
        hero = engine::Armature::create("hero");
        ASSERT_NE(hero, nullptr);
        // The fixture's own reference, given back in TearDown; it keeps the hero alive whatever
        // happens to the autorelease pool.
        hero->retain();
        hero->setPosition(32.0f, 4.0f);
    }
    void TearDown() override {
        // TearDown also runs when an assertion ended SetUp early, and then hero is still null. The
        // hero goes before the managers and caches are destroyed, and the pool is emptied last.
        if (hero) hero->release();
        engine::ArmatureDataManager::destroyInstance();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }

    // Draws one complete frame of 64 by 80. Configuring the renderer and setting the clear colour
    // on each call keeps a picture independent of earlier ones. The result belongs to the
    // renderer, so use it before rendering again.
    const engine::Image& render() {
        renderer.configure(64, 80, 1.0f, 1.0f, 0.0f, 0.0f);
        renderer.setClearColor(kBackground);
        list.setBackend(&renderer);
        list.beginFrame();
        // With an identity parent transform, the hero's own position, x = 32 in the middle of the
        // picture, is all that places it.
        hero->visit(&list, engine::AffineTransform::identity());
        list.endFrame();
        return renderer.getImage();
    }
    void expectGolden(const std::string& name) {
        const test_support::PictureComparison result =
            test_support::compareWithGolden(render(), "engine/armature", name, kGoldenTolerance);
        // A mismatch is reported with the golden's name but does not stop the test.
        EXPECT_TRUE(result.matches) << name << ": " << result.message;
    }

    engine::Armature* hero = nullptr;
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
};

TEST_F(ArmatureDrawingTest, WalkingWithArmsApart) {
    hero->getAnimation()->play("walk", 0);
    hero->update(2.0f / 60.0f);  // frame 2: body rising, arms swinging apart
    expectGolden("hero_walk");
}

TEST_F(ArmatureDrawingTest, StrikingWithTheGlowingSword) {
    hero->getAnimation()->play("attack", 0);
    // At 60 frames a second and 1.5 times the speed, 90 animation frames pass each second, so 4 /
    // 90 s lands on frame 4.
    hero->update(4.0f / 90.0f);  // 1.5 times faster: frame 4, the sword glows, tinted and faded
    // Checks the switch to the second display by itself, so a wrong sword is told apart from a
    // wrong tint or position in the picture.
    EXPECT_EQ(hero->getBone("weapon")->getDisplayIndex(), 1);
    expectGolden("hero_attack");
}

TEST_F(ArmatureDrawingTest, ALayerOnABoneShowsOnlyWhatHangsThere) {
    // A full-size white layer hung on the head: its colour is never drawn, the sword on it is.
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(255, 255, 255, 255), 64.0f, 80.0f);
    engine::Bone* head = hero->getBone("head");
    head->addDisplay(layer, 0);
    // Selects the layer just added at index 0 as what the head bone shows.
    head->changeDisplayWithIndex(0, true);
    // Found by name because SetUp cached this frame.
    engine::Sprite* hat = engine::Sprite::createWithSpriteFrameName("hero_sword.png");
    ASSERT_NE(hat, nullptr);
    // A quarter turn lays the 4 by 20 sword flat, 20 wide and 4 high, so it reads as a brim over
    // the head.
    hat->setRotation(90.0f);
    hat->setPosition(0.0f, 14.0f);
    layer->addChild(hat);
    hero->getAnimation()->play("idle", 0);
    // A zero step applies the first pose of idle without moving time on, and it comes after the
    // layer is hung so that the layer is posed with its bone.
    hero->update(0.0f);
    expectGolden("hero_layer");
}

}  // namespace
