/*
 * Runs frame animations on a sprite through the action manager and checks which frame shows after
 * each simulated step. The fixture builds one texture, cuts four sprite frames from it and enters
 * the sprite, so actions start unpaused. Tests make an animation with abc(), wrap it in an
 * Animate, step time with frame(dt) and read the result with shown(). As in the other action
 * tests, the first step after runAction counts as 0, so n steps of dt reach (n - 1) * dt.
 */
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/base/Log.h"
#include "engine/image/Image.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationFrame.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"

namespace {

using namespace engine;

// A sprite on a 4 x 4 texture and four frames of it: the sprite's own and a, b, c.
class AnimateTest : public ActionFixture {
protected:
    void SetUp() override {
        // The base goes first: it installs the scheduler and action manager that the sprite uses
        // once it enters and runs actions.
        ActionFixture::SetUp();
        texture = Texture2D::createWithImage(Image(4, 4, Color4B(255, 0, 0, 255)));
        ASSERT_NE(texture, nullptr);
        original = SpriteFrame::createWithTexture(texture, Rect(0, 0, 4, 4));
        a = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2));
        b = SpriteFrame::createWithTexture(texture, Rect(2, 0, 2, 2));
        c = SpriteFrame::createWithTexture(texture, Rect(0, 2, 2, 2));
        sprite = Sprite::createWithSpriteFrame(original);
        sprite->onEnter();
    }
    // Compares pointers, not rectangles, so an animation must hand the sprite the very frame
    // objects made in SetUp.
    std::string shown() const {
        SpriteFrame* frame = sprite->getSpriteFrame();
        if (frame == original) return "original";
        if (frame == a) return "a";
        if (frame == b) return "b";
        if (frame == c) return "c";
        return "?";
    }
    // a for 1 unit, b for 2, c for 1; a quarter second a unit.
    Animation* abc(unsigned int loops, bool restore) {
        // One loop lasts (1 + 2 + 1) * 0.25 = 1 s: a from 0, b from 0.25 and c from 0.75. Only b
        // and c carry user information, which the callback test relies on.
        Animation* animation = Animation::create(
            {AnimationFrame::create(a, 1.0f), AnimationFrame::create(b, 2.0f, PlistValue::makeString("b")),
             AnimationFrame::create(c, 1.0f, PlistValue::makeString("c"))},
            0.25f, loops);
        animation->setRestoreOriginalFrame(restore);
        return animation;
    }

    Texture2D* texture = nullptr;
    SpriteFrame* original = nullptr;
    SpriteFrame* a = nullptr;
    SpriteFrame* b = nullptr;
    SpriteFrame* c = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(AnimateTest, FramesFollowTheirDelayUnitsOverEveryLoop) {
    Animate* animate = Animate::create(abc(2, true));
    EXPECT_EQ(animate->getDuration(), 2.0f);
    sprite->runAction(animate);
    std::vector<std::string> seen;
    // Step i lands on i * 0.25 s. The second loop starts at 1 s with a, and the ninth step reaches
    // 2 s, where the animation ends.
    for (int i = 0; i < 9; ++i) {
        frame(0.25f);
        seen.push_back(shown());
    }
    // The last frame stays to the end, then the original comes back.
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "b", "c", "a", "b", "b", "c", "original"}));
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);

    // Without the restore flag the last frame stays; a stop part way keeps the frame shown.
    sprite->runAction(Animate::create(abc(1, false)));
    for (int i = 0; i < 5; ++i) frame(0.25f);
    EXPECT_EQ(shown(), "c");
    sprite->setSpriteFrame(original);
    sprite->runAction(Animate::create(abc(1, false)));
    // Two steps reach 0.25 s, the moment b begins.
    frame(0.25f);
    frame(0.25f);
    sprite->stopAllActions();
    EXPECT_EQ(shown(), "b");
}

TEST_F(AnimateTest, ALongStepShowsEveryFramePassed) {
    Animate* animate = Animate::create(abc(1, false));
    std::vector<std::string> told;
    // The callback reports frames that have user information, so a passes without being told.
    animate->setFrameShown([&](Sprite* target, const AnimationFrame* frame) {
        EXPECT_EQ(target, sprite);
        told.push_back(frame->getUserInfo().asString());
    });
    sprite->runAction(animate);
    frame(1.0f);  // counts as 0: a, which has no user information
    EXPECT_EQ(shown(), "a");
    EXPECT_TRUE(told.empty());
    // This single step goes from 0 to 1 s and crosses both b's start at 0.25 and c's at 0.75. Both
    // are told in order, though only c is left showing.
    frame(1.0f);
    EXPECT_EQ(told, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(shown(), "c");

    // Reversed: c first, a last.
    told.clear();
    // Each frame keeps its own delay when reversed: c to 0.25 s, b to 0.75 s, then a, which stays
    // because this animation does not restore.
    sprite->runAction(animate->reverse());
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        frame(0.25f);
        seen.push_back(shown());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"c", "b", "b", "a", "a"}));
}

TEST_F(AnimateTest, ARestoringAnimationOnAReleasedSpriteDoesNotTouchIt) {
    // This reference carries the sprite through pool.clear(), so the release after it is the last
    // one and destroys the sprite.
    sprite->retain();
    sprite->runAction(RepeatForever::create(Animate::create(abc(1, true))));
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(shown(), "b");
    pool.clear();
    sprite->release();  // destroyed with the animation running: nothing restores onto it
    sprite = nullptr;
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
    frame(0.25f);
}

TEST_F(AnimateTest, FlipsAndNonSpriteTargets) {
    sprite->runAction(Sequence::create(FlipX::create(true), FlipY::create(true)));
    frame(0.25f);
    EXPECT_TRUE(sprite->isFlippedX());
    EXPECT_TRUE(sprite->isFlippedY());
    // The reverse of a flip to true sets false, and both instant actions finish within the single
    // frame.
    sprite->runAction(Spawn::create(FlipX::create(true)->reverse(), FlipY::create(true)->reverse()));
    frame(0.25f);
    EXPECT_FALSE(sprite->isFlippedX());
    EXPECT_FALSE(sprite->isFlippedY());

    LogRecorder logs;
    Node* plain = runningNode();
    plain->runAction(Sequence::create(FlipX::create(true), Animate::create(abc(1, true))));
    // Six steps reach 1.25 s, past the 1 s animation. Two log lines in total means the complaints
    // do not repeat on each frame.
    for (int i = 0; i < 6; ++i) frame(0.25f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logs.lines().size(), 2u);
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

}  // namespace
