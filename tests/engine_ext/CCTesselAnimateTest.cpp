// The frame-part animate action: which step it shows at which time, the events the actor hears, the
// restore of the step shown before, looping, reversing and steps of other animations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CompositeActions.h"
#include "src/engine_ext/CCSpritePartFrame.h"
#include "src/engine_ext/CCTesselAnimate.h"
#include "src/engine_ext/CCTesselAnimation.h"
#include "src/engine_ext/CCTesselAnimationCache.h"
#include "src/engine_ext/CCTesselSprite.h"
#include "tests/engine_ext/TesselNodeFixture.h"

namespace {

class CCTesselAnimateTest : public TesselNodeFixture {
protected:
    void SetUp() override {
        TesselNodeFixture::SetUp();
        sprite = CCTesselSprite::spriteWithTesselSpriteInfo(kName, 0, 0, 0, true);
        ASSERT_NE(sprite, nullptr);
        sprite->SetActorNotify(&notify);
        walk = animation("walk");
        idle = animation("idle");
        ASSERT_NE(walk, nullptr);
        ASSERT_NE(idle, nullptr);
    }
    CCTesselAnimation* animation(const char* name) {
        sprite->InitAnim(name);
        return CCTesselAnimationCache::sharedAnimationCache()->animationByName(
            (std::string(kName) + ".0." + name).c_str());
    }

    CCTesselSprite* sprite = nullptr;
    CCTesselAnimation* walk = nullptr;  // ticks 2, 1, 3; step 1 shows the frame "hit"
    CCTesselAnimation* idle = nullptr;
    RecordingNotify notify;
};

TEST_F(CCTesselAnimateTest, ShowsTheStepOfEachMomentAndRaisesEachEventOnce) {
    CCTesselAnimate* action = CCTesselAnimate::actionWithAnimation(walk, 1.0f);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->GetTotalTicks(), 6u);
    EXPECT_FLOAT_EQ(action->getDuration(), 0.78f);
    EXPECT_FLOAT_EQ(CCTesselAnimate::actionWithAnimation(walk, 2.0f)->getDuration(), 0.39f);
    EXPECT_FLOAT_EQ(CCTesselAnimate::actionWithAnimation(walk, -1.0f)->getDuration(), 0.78f);  // rate 1

    action->startWithTarget(sprite);
    EXPECT_EQ(notify.heard, std::vector<std::string>{"start"});
    // Frame time step -> elapsed (the first step counts 0) -> tick index -> step shown, events heard.
    struct Row {
        float dt;
        int step;
        std::vector<std::string> heard;
    };
    const Row rows[] = {
        {0.5f, 0, {}},       // elapsed 0: tick 0
        {0.1f, 0, {}},       // 0.1: tick 0
        {0.1f, 0, {}},       // 0.2: tick 1, the first step's last
        {0.1f, 1, {"hit"}},  // 0.3: tick 2
        {0.1f, 2, {}},       // 0.4: tick 3
        {0.2f, 2, {}},       // 0.6: tick 4
        {0.1f, 2, {}},       // 0.7: tick 5
        {0.1f, 2, {}},       // 0.8: past the end, tick 5
    };
    for (const Row& row : rows) {
        notify.heard.clear();
        action->step(row.dt);
        EXPECT_EQ(sprite->GetShownStep(), row.step) << "at " << action->getElapsed();
        EXPECT_EQ(notify.heard, row.heard) << "at " << action->getElapsed();
    }
    EXPECT_TRUE(action->isDone());
    notify.heard.clear();
    action->stop();
    EXPECT_EQ(notify.heard, std::vector<std::string>{"stop"});
    EXPECT_EQ(sprite->GetShownStep(), 2);  // no restore: the last step stays

    // The fractions of the timing example: t 0.5 is tick 3 (third step), t 0.34 tick 2 (second).
    CCTesselAnimate* direct = CCTesselAnimate::actionWithDuration(3.0f, walk, false);
    EXPECT_FLOAT_EQ(direct->getDuration(), 3.0f);
    direct->startWithTarget(sprite);
    const std::pair<float, int> fractions[] = {{0.5f, 2}, {0.34f, 1}, {0.0f, 0}, {1.0f, 2}};
    for (const auto& fraction : fractions) {
        direct->update(fraction.first);
        EXPECT_EQ(sprite->GetShownStep(), fraction.second) << "t " << fraction.first;
    }
}

TEST_F(CCTesselAnimateTest, RestoresTheStepShownBefore) {
    sprite->setDisplayPartFrame(idle->GetFrames()[0]);
    const std::vector<engine::Sprite*>& parts = sprite->GetPartSprites();
    const engine::Vec2 capBefore = parts[2]->getPosition();
    CCTesselAnimate* action = CCTesselAnimate::actionWithAnimation(walk, true, 1.0f);
    action->startWithTarget(sprite);
    action->step(0.0f);
    action->step(0.45f);  // tick 3: the single-part third step
    ASSERT_EQ(sprite->GetShownStep(), 2);
    ASSERT_FALSE(parts[2]->isVisible());
    notify.heard.clear();
    action->stop();
    EXPECT_EQ(notify.heard, std::vector<std::string>{"stop"});
    EXPECT_EQ(sprite->GetShownStep(), 0);
    EXPECT_TRUE(parts[2]->isVisible());
    EXPECT_EQ(parts[2]->getPosition(), capBefore);
    EXPECT_EQ(parts[2]->getTextureRect().size.width, 4);
    EXPECT_FALSE(parts[3]->isVisible());
}

TEST_F(CCTesselAnimateTest, AStepOfAnotherAnimationWithTheSameIndexIsShown) {
    // Walk's first step is shown; idle's first step has the same index but is another step.
    sprite->setDisplayPartFrame(walk->GetFrames()[0]);
    CCTesselAnimate* play = CCTesselAnimate::actionWithAnimation(idle, 1.0f);
    play->startWithTarget(sprite);
    play->step(0.0f);
    EXPECT_EQ(sprite->GetShownStep(), 0);
    EXPECT_TRUE(sprite->isPartFrameDisplayed(idle->GetFrames()[0]));
    EXPECT_FALSE(sprite->isPartFrameDisplayed(walk->GetFrames()[0]));
    notify.heard.clear();
    sprite->setDisplayPartFrame(walk->GetFrames()[1]);
    sprite->setDisplayPartFrame(walk->GetFrames()[1]);  // shown directly twice: raised twice
    EXPECT_EQ(notify.heard, (std::vector<std::string>{"hit", "hit"}));
}

TEST_F(CCTesselAnimateTest, LoopsReportEachRunAndReverseRunsTheStepsBackward) {
    engine::RepeatForever* loop = engine::RepeatForever::create(CCTesselAnimate::actionWithAnimation(walk, 1.0f));
    loop->startWithTarget(sprite);
    loop->step(0.0f);
    for (int i = 0; i < 10; ++i) loop->step(0.1f);  // 1.0 s: one run of 0.78 s and a part of the next
    loop->stop();
    EXPECT_EQ(notify.heard, (std::vector<std::string>{"start", "hit", "stop", "start", "stop"}));

    CCTesselAnimate* backward = CCTesselAnimate::actionWithAnimation(walk, true, 1.0f)->reverse();
    ASSERT_NE(backward, nullptr);
    EXPECT_FLOAT_EQ(backward->getDuration(), 0.78f);
    EXPECT_TRUE(backward->GetRestore());
    backward->startWithTarget(sprite);
    const CCTesselAnimation* reversed = backward->GetAnimation();
    ASSERT_EQ(reversed->GetFrames().size(), 3u);
    EXPECT_EQ(reversed->GetFrames()[0], walk->GetFrames()[2]);
    backward->step(0.0f);
    EXPECT_EQ(sprite->GetShownStep(), 2);  // the old last step, three ticks, comes first
    backward->step(0.5f);                  // tick 3: the one-tick step
    EXPECT_EQ(sprite->GetShownStep(), 1);
    backward->stop();
    EXPECT_EQ(sprite->GetShownStep(), 0);  // restored: the step shown when it started (the loop's)

    CCTesselAnimate* copy = CCTesselAnimate::actionWithAnimation(walk, 2.0f)->clone();
    EXPECT_EQ(copy->GetAnimation(), walk);
    EXPECT_FLOAT_EQ(copy->getDuration(), 0.39f);
}

TEST_F(CCTesselAnimateTest, EmptyAnimationsAndOtherTargetsShowNothing) {
    CCTesselAnimate* empty = CCTesselAnimate::actionWithAnimation(CCTesselAnimation::animation(), 1.0f);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->GetTotalTicks(), 0u);
    empty->startWithTarget(sprite);
    empty->step(0.0f);
    EXPECT_EQ(sprite->GetShownStep(), -1);
    EXPECT_TRUE(empty->isDone());
    EXPECT_EQ(CCTesselAnimate::actionWithAnimation(nullptr, 1.0f), nullptr);
    empty->stop();
    EXPECT_EQ(notify.heard, (std::vector<std::string>{"start", "stop"}));
    notify.heard.clear();

    engine::Node* node = engine::Node::create();
    CCTesselAnimate* action = CCTesselAnimate::actionWithAnimation(walk, 1.0f);
    action->startWithTarget(node);
    action->step(0.0f);
    action->stop();
    EXPECT_TRUE(notify.heard.empty());
}

}  // namespace
