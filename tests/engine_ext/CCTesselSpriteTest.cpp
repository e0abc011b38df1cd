// The frame-part sprite node: what its steps look like (golden pictures of a multi-part frame, a
// mirrored one and two hues), how it is built and refused, the parts it cannot draw, batch mode and the
// frozen copies of a motion streak.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/nodes/Node.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/BitWriter.h"
#include "src/engine_ext/CCSpritePartFrame.h"
#include "src/engine_ext/CCTesselAnimation.h"
#include "src/engine_ext/CCTesselAnimationCache.h"
#include "src/engine_ext/CCTesselSprite.h"
#include "src/engine_ext/HueTextureCache.h"
#include "src/engine_ext/TesselSpriteInfo.h"
#include "tests/engine_ext/TesselNodeFixture.h"

namespace {

using engine::Vec2;

class CCTesselSpriteTest : public TesselNodeFixture {
protected:
    CCTesselSprite* make(int hue = 0, int batch = 0) {
        return CCTesselSprite::spriteWithTesselSpriteInfo(kName, 7, hue, batch, true);
    }
    // The cached animation of the node's data and hue, made on first use.
    CCTesselAnimation* anim(CCTesselSprite* sprite, const std::string& name) {
        sprite->InitAnim(name.c_str());
        const std::string key = std::string(kName) + "." + std::to_string(sprite->GetHue()) + "." + name;
        return CCTesselAnimationCache::sharedAnimationCache()->animationByName(key.c_str());
    }
    void show(CCTesselSprite* sprite, const std::string& name, size_t step) {
        CCTesselAnimation* animation = anim(sprite, name);
        ASSERT_NE(animation, nullptr);
        ASSERT_LT(step, animation->GetFrames().size());
        sprite->setDisplayPartFrame(animation->GetFrames()[step]);
    }
    // A node of the hue under `root`, its origin at (x, 2), drawn twice as large; null when none is made.
    CCTesselSprite* placed(engine::Node* root, float x, int hue = 0) {
        CCTesselSprite* sprite = make(hue);
        if (sprite == nullptr) return nullptr;
        sprite->setAnchorPoint(Vec2(0, 0));
        sprite->setPosition(Vec2(x, 2));
        sprite->setScale(2.0f);
        root->addChild(sprite);
        return sprite;
    }
    size_t visibleParts(CCTesselSprite* sprite) {
        size_t count = 0;
        for (engine::Sprite* part : sprite->GetPartSprites()) count += part->isVisible() ? 1 : 0;
        return count;
    }
};

TEST_F(CCTesselSpriteTest, BuildsOneBatchPerImageInIdOrderAndPartsForTheLargestFrame) {
    CCTesselSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->GetBatches().size(), 2u);
    // Image 1 (8x8) before image 2 (4x4), though the file lists them the other way round.
    EXPECT_EQ(sprite->GetBatches()[0]->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(sprite->GetBatches()[1]->getTexture()->getPixelsWide(), 4);
    for (engine::SpriteBatchNode* batch : sprite->GetBatches()) EXPECT_EQ(batch->getParent(), sprite);
    // The header's capacity of 1000 is not believed: the largest frame has 4 parts.
    ASSERT_EQ(sprite->GetPartSprites().size(), 4u);
    for (engine::Sprite* part : sprite->GetPartSprites()) {
        EXPECT_EQ(part->getParent(), sprite->GetBatches()[0]);
        EXPECT_FALSE(part->isVisible());
    }
    EXPECT_EQ(sprite->GetShownStep(), -1);
    EXPECT_GT(CCTesselSprite::chunkCount(), 0u);  // nodes come from their own block store
}

TEST_F(CCTesselSpriteTest, PreloadsTheShiftedTexturesOfEveryImage) {
    CCTesselSprite::PreLoadRes(kName, 0, 45, true);
    HueTextureCache* cache = HueTextureCache::getInstance();
    EXPECT_NE(cache->textureForPath("animations/test/imp/left.png", 45), nullptr);
    EXPECT_NE(cache->textureForPath("animations/test/imp/top.png", 45), nullptr);
    EXPECT_EQ(cache->textureForPath("animations/test/imp/left.png", 0), nullptr);
    // A node of that hue draws from the preloaded textures.
    CCTesselSprite* sprite = make(45);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetBatches()[0]->getTexture(), cache->textureForPath("animations/test/imp/left.png", 45));
}

TEST_F(CCTesselSpriteTest, RefusesDataItCannotDraw) {
    // A data set without images (here: the seven bytes of an empty file), a missing file, an image
    // file that is not there, batch mode without a shared parent, and no name.
    writeData("test/empty", std::vector<unsigned char>(7, 0x01));
    BitWriter noPicture;
    noPicture.WriteString("ghost"), noPicture.WriteInt(1), noPicture.WriteInt(0), noPicture.WriteInt(1);
    noPicture.WriteInt(1), noPicture.WriteInt(0), noPicture.WriteString("missing.png");
    for (int i = 0; i < 4; ++i) noPicture.WriteInt(0);
    writeData("test/ghost", noPicture.GetBytes());
    EXPECT_EQ(CCTesselSprite::spriteWithTesselSpriteInfo("test/empty", 0, 0, 0, true), nullptr);
    EXPECT_EQ(CCTesselSprite::spriteWithTesselSpriteInfo("test/nothing", 0, 0, 0, true), nullptr);
    EXPECT_EQ(CCTesselSprite::spriteWithTesselSpriteInfo("test/ghost", 0, 0, 0, true), nullptr);
    EXPECT_EQ(CCTesselSprite::spriteWithTesselSpriteInfo(kName, 0, 0, 1, true), nullptr);
    EXPECT_EQ(CCTesselSprite::spriteWithTesselSpriteInfo("", 0, 0, 0, true), nullptr);
}

TEST_F(CCTesselSpriteTest, DrawsAMultiPartFrame) {
    engine::Node* root = engine::Node::create();
    CCTesselSprite* sprite = placed(root, 4);
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->IsReady());
    show(sprite, "walk", 0);
    EXPECT_TRUE(sprite->IsReady());  // every batch texture has its texels
    EXPECT_EQ(visibleParts(sprite), 3u);
    // Part offsets: x as written, y flipped upward with the module's height below it.
    const std::vector<sOffsetInfo>& offsets = sprite->GetPartOffsets();
    EXPECT_FLOAT_EQ(offsets[0].x, 0);
    EXPECT_FLOAT_EQ(offsets[0].y, 0);
    EXPECT_FLOAT_EQ(offsets[1].x, 4);
    EXPECT_FLOAT_EQ(offsets[1].y, 0);
    EXPECT_FLOAT_EQ(offsets[2].x, 2);
    EXPECT_FLOAT_EQ(offsets[2].y, 8);
    // The blue cap comes from the second image: its part sprite moved to that batch.
    EXPECT_EQ(sprite->GetPartSprites()[2]->getParent(), sprite->GetBatches()[1]);
    expectGolden(render(root, 24, 28), "tessel_multipart");
}

TEST_F(CCTesselSpriteTest, DrawsAMirroredFrame) {
    engine::Node* root = engine::Node::create();
    CCTesselSprite* sprite = placed(root, 20);
    ASSERT_NE(sprite, nullptr);
    sprite->setAllFlipX(true);
    show(sprite, "walk", 0);
    // X = -(x + step x) - module width: the red half at x 0 (width 4) lands at -4, the green at -8.
    const std::vector<sOffsetInfo>& offsets = sprite->GetPartOffsets();
    EXPECT_FLOAT_EQ(offsets[0].x, -4);
    EXPECT_FLOAT_EQ(offsets[1].x, -8);
    EXPECT_FLOAT_EQ(offsets[2].x, -6);
    EXPECT_TRUE(sprite->GetPartSprites()[0]->isFlippedX());
    // A part flipped by the data is drawn unflipped when the node mirrors it (step 1: 20 flagged 2, x 0 + 1).
    show(sprite, "walk", 1);
    EXPECT_FALSE(sprite->GetPartSprites()[0]->isFlippedX());
    EXPECT_FLOAT_EQ(sprite->GetPartOffsets()[0].x, -5);
    show(sprite, "walk", 0);
    expectGolden(render(root, 24, 28), "tessel_mirrored");
}

TEST_F(CCTesselSpriteTest, DrawsTwoHuesSideBySide) {
    engine::Node* root = engine::Node::create();
    CCTesselSprite* plain = placed(root, 2, 0);
    CCTesselSprite* turned = placed(root, 22, 120);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(turned, nullptr);
    show(plain, "walk", 0);
    show(turned, "walk", 0);
    // Each hue has its own textures, sprite frames and animations.
    EXPECT_NE(plain->GetBatches()[0]->getTexture(), turned->GetBatches()[0]->getTexture());
    EXPECT_NE(anim(plain, "walk"), anim(turned, "walk"));
    EXPECT_NE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("test/imp.120.10"), nullptr);
    expectGolden(render(root, 40, 28), "tessel_two_hues");
}

TEST_F(CCTesselSpriteTest, MakesEachAnimationOnceAndSkipsPartsItCannotDraw) {
    CCTesselSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->InitAnim("walk"));
    EXPECT_FALSE(sprite->InitAnim("walk"));  // cached already
    EXPECT_FALSE(sprite->InitAnim("run"));   // no such animation
    CCTesselAnimation* walk = anim(sprite, "walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(walk->GetFrames().size(), 3u);
    EXPECT_FLOAT_EQ(walk->GetTickLength(), 0.13f);
    EXPECT_EQ(walk->GetFrames()[0]->GetSpriteFrames()[0],
              engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("test/imp.0.10"));
    // A second node of the same data and hue shares the sprite frames and the animation.
    CCTesselSprite* other = make();
    EXPECT_FALSE(other->InitAnim("walk"));

    // Frame 4: an image index past the images, a negative one and a rectangle past its image's edge
    // are left out; the one drawable part keeps its own place.
    CCTesselAnimation* broken = anim(sprite, "broken");
    ASSERT_NE(broken, nullptr);
    const CCSpritePartFrame* step = broken->GetFrames()[0];
    ASSERT_EQ(step->GetSpriteFrames().size(), 1u);
    EXPECT_EQ(step->GetParts()[0]->moduleId, 10);
    sprite->setDisplayPartFrame(broken->GetFrames()[0]);
    EXPECT_EQ(visibleParts(sprite), 1u);
    EXPECT_FLOAT_EQ(sprite->GetPartOffsets()[0].y, 0);
    EXPECT_EQ(sprite->GetPartSprites()[0]->getTextureRect().size.width, 4);
}

TEST_F(CCTesselSpriteTest, HidesSparePartsAndPassesColourOpacityAndVisibilityOn) {
    CCTesselSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    show(sprite, "walk", 0);
    EXPECT_EQ(visibleParts(sprite), 3u);
    show(sprite, "walk", 2);
    EXPECT_EQ(visibleParts(sprite), 1u);
    sprite->setVisible(false);
    EXPECT_EQ(visibleParts(sprite), 0u);
    sprite->setVisible(true);
    EXPECT_EQ(visibleParts(sprite), 1u);  // not the spare ones
    sprite->setOpacity(100);
    sprite->setColor(engine::Color3B(10, 20, 30));
    for (engine::Sprite* part : sprite->GetPartSprites()) {
        EXPECT_EQ(part->getOpacity(), 100);
        EXPECT_EQ(part->getColor().g, 20);
    }
}

TEST_F(CCTesselSpriteTest, BatchModeSharesTheLayerBatchesOfOneDataAndHue) {
    engine::Node* parent = engine::Node::create();
    CCTesselSprite::SetBatchParent(parent);
    CCTesselSprite* first = make(0, 3);  // batch number 3: layer 2 (the data's own value 0 wins)
    CCTesselSprite* second = make(0, 3);
    CCTesselSprite* turned = make(60, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(first->GetBatches(), second->GetBatches());
    EXPECT_NE(first->GetBatches(), turned->GetBatches());
    EXPECT_EQ(parent->getChildrenCount(), 4u);
    EXPECT_EQ(first->GetBatches()[0]->getParent(), parent);
    EXPECT_EQ(first->GetBatches()[0]->getZOrder(), 0);
    EXPECT_EQ(first->getChildrenCount(), 0u);

    show(first, "walk", 0);
    first->SetPosForBatch(Vec2(100, 50));
    EXPECT_EQ(first->GetPartSprites()[2]->getPosition(), Vec2(102, 58));
    show(first, "walk", 2);
    EXPECT_EQ(first->GetPartSprites()[0]->getPosition(), Vec2(100, 50));
    // An invisible node in batch mode shows nothing new.
    first->setVisible(false);
    show(first, "walk", 0);
    EXPECT_EQ(first->GetShownStep(), 2);

    // Clean takes the parts out of the shared batches; a node dropped without it takes them itself.
    const size_t inFirstBatch = first->GetBatches()[0]->getChildrenCount();
    first->Clean();
    EXPECT_EQ(first->GetBatches()[0]->getChildrenCount(), inFirstBatch - 3);  // parts 0, 1 and 3
    engine::SpriteBatchNode* shared = second->GetBatches()[0];
    shared->retain();
    pool.clear();
    EXPECT_EQ(shared->getChildrenCount(), 0u);
    shared->release();
}

TEST_F(CCTesselSpriteTest, StreakCopiesFreezeTheNextStepAndFade) {
    CCTesselSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    show(sprite, "walk", 0);
    sprite->setOpacity(200);
    const int handle = sprite->AddMotionStreak();
    EXPECT_EQ(handle, 1);
    CCTesselAnimation* walk = anim(sprite, "walk");
    // A capture waiting makes the shown step count as not shown, so the action shows it again.
    EXPECT_FALSE(sprite->isPartFrameDisplayed(walk->GetFrames()[0]));
    sprite->setDisplayPartFrame(walk->GetFrames()[0]);
    EXPECT_TRUE(sprite->isPartFrameDisplayed(walk->GetFrames()[0]));
    const std::vector<sMotionStreakInfo>* copies = sprite->GetMotionStreak(handle);
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->size(), 3u);
    const sMotionStreakInfo& cap = (*copies)[2];
    EXPECT_EQ(cap.x, 2);
    EXPECT_EQ(cap.y, 8);
    EXPECT_EQ(cap.opacity, 200);
    EXPECT_EQ(cap.copy->getParent(), sprite->GetBatches()[1]);  // beside the part, in its image's batch

    // The next step does not touch the copies.
    sprite->setDisplayPartFrame(walk->GetFrames()[2]);
    EXPECT_EQ(cap.copy->getPosition(), Vec2(2, 8));
    sprite->UpdateMotionStreak(handle, 0.5f, Vec2(-10, 3));
    EXPECT_EQ(cap.copy->getOpacity(), 100);
    EXPECT_EQ(cap.copy->getPosition(), Vec2(-8, 11));
    sprite->UpdateMotionStreak(handle, -2.0f, Vec2());  // faded out: 0, not a wrapped byte
    EXPECT_EQ(cap.copy->getOpacity(), 0);
    sprite->UpdateMotionStreak(99, 0.5f, Vec2());  // unknown handles are ignored

    const int second = sprite->AddMotionStreak();
    EXPECT_EQ(second, 2);
    sprite->setDisplayPartFrame(walk->GetFrames()[2]);
    ASSERT_EQ(sprite->GetMotionStreak(second)->size(), 1u);
    const size_t inBatch = sprite->GetBatches()[0]->getChildrenCount();
    sprite->RemoveMotionStreak(handle);
    EXPECT_EQ(sprite->GetMotionStreak(handle), nullptr);
    EXPECT_EQ(sprite->GetBatches()[0]->getChildrenCount(), inBatch - 2);
    sprite->RemoveAllMotionStreak();
    EXPECT_EQ(sprite->GetMotionStreak(second), nullptr);
    EXPECT_EQ(sprite->AddMotionStreak(), 1);  // the counter starts over
}

TEST_F(CCTesselSpriteTest, AnimationCacheDropsOnlyWhatNothingElseHolds) {
    CCTesselSprite* sprite = make();
    ASSERT_NE(sprite, nullptr);
    CCTesselAnimationCache* cache = CCTesselAnimationCache::sharedAnimationCache();
    CCTesselAnimation* walk = anim(sprite, "walk");
    ASSERT_NE(anim(sprite, "idle"), nullptr);
    walk->retain();
    pool.clear();  // the made animations leave the pool: the cache holds idle alone
    cache->purgeCachedData();
    EXPECT_EQ(cache->GetCount(), 1u);
    EXPECT_EQ(cache->animationByName("test/imp.0.walk"), walk);
    cache->removeAnimationByName(nullptr);
    cache->removeAnimationByName("test/imp.0.walk");
    EXPECT_EQ(cache->GetCount(), 0u);
    walk->release();
}

}  // namespace
