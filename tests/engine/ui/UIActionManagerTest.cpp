// The layouts' key-frame animations: frames reached on time, loops, lookup by file and name.
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UIActionManager.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Vec2;
using engine::ui::ActionFrame;
using engine::ui::ActionFrameType;

class UIActionManagerTest : public ui_fixtures::UiTest {
protected:
    void TearDown() override {
        engine::ui::UIActionManager::destroyInstance();
        UiTest::TearDown();
    }
    // 10 frames of 0.1 s each; the widget moves (0,0) -> (100,0) from frame 0 to 10, fades to 0 at frame 10
    // after holding until frame 5.
    engine::ui::ActionObject* makeAction(engine::ui::Widget* root, bool loop) {
        auto* node = new engine::ui::ActionNode();
        node->setActionTag(5);
        ActionFrame a, b, c, d;
        a.frameIndex = 0;
        b.frameIndex = 10;
        b.position = Vec2(100, 0);
        c.frameIndex = 5;
        c.opacity = 255;
        d.frameIndex = 10;
        d.opacity = 0;
        node->addFrame(ActionFrameType::Move, a);
        node->addFrame(ActionFrameType::Move, b);
        node->addFrame(ActionFrameType::Fade, c);
        node->addFrame(ActionFrameType::Fade, d);
        node->setActionNode(root);
        auto* action = new engine::ui::ActionObject();
        action->setName("slide");
        action->setLoop(loop);
        action->addActionNode(node);
        action->setUnitTime(0.1f);
        node->release();
        return action;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) director->mainLoop(0.05f);
    }
};

TEST_F(UIActionManagerTest, KeyFramesAreReachedAtTheirFrameTimes) {
    auto* root = engine::ui::Layout::create();
    auto* image = engine::ui::ImageView::create();
    image->setActionTag(5);
    image->setPosition(Vec2(40, 40));
    root->addChild(image);
    layer->addWidget(root);
    engine::ui::UIActionManager* manager = engine::ui::UIActionManager::getInstance();
    engine::ui::ActionObject* action = makeAction(root, false);
    manager->addActionObject("menu.bui", action);
    action->release();
    EXPECT_EQ(manager->getActionCount("menu.bui"), 1u);
    EXPECT_EQ(manager->playActionByName("menu.bui", "missing"), nullptr);
    ASSERT_EQ(manager->playActionByName("menu.bui", "slide"), action);
    EXPECT_FLOAT_EQ(action->getTotalTime(), 1.0f);
    frames(1);  // the action starts: the first key frame places the widget at once
    EXPECT_FLOAT_EQ(image->getPositionX(), 0.0f);
    frames(10);  // 0.5 s
    EXPECT_NEAR(image->getPositionX(), 50.0f, 0.01f);
    EXPECT_NEAR(image->getOpacity(), 255, 2);  // the fade begins here
    frames(5);                                 // 0.75 s
    EXPECT_NEAR(image->getOpacity(), 128, 1);
    frames(10);
    EXPECT_FLOAT_EQ(image->getPositionX(), 100.0f);
    EXPECT_EQ(image->getOpacity(), 0);
    EXPECT_EQ(image->getNumberOfRunningActions(), 0u);
}

TEST_F(UIActionManagerTest, LoopsRestartAndStopping) {
    auto* root = engine::ui::Layout::create();
    root->setActionTag(5);  // the root itself can be animated
    layer->addWidget(root);
    engine::ui::UIActionManager* manager = engine::ui::UIActionManager::getInstance();
    engine::ui::ActionObject* action = makeAction(root, true);
    manager->addActionObject("menu.bui", action);
    action->release();
    manager->playActionByName("menu.bui", "slide");
    frames(23);  // the start and 1.1 s: the second round is 0.1 s in
    EXPECT_NEAR(root->getPositionX(), 10.0f, 0.01f);
    manager->stopActionByName("menu.bui", "slide");
    EXPECT_EQ(root->getNumberOfRunningActions(), 0u);
    // A second action of the same name replaces the first.
    engine::ui::ActionObject* again = makeAction(root, false);
    manager->addActionObject("menu.bui", again);
    again->release();
    EXPECT_EQ(manager->getActionByName("menu.bui", "slide"), again);
    EXPECT_EQ(manager->getActionCount("menu.bui"), 1u);
    manager->releaseActions();
    EXPECT_EQ(manager->getActionCount("menu.bui"), 0u);
}

}  // namespace
