// Input from the view's host entries to layers on the running scene, with frames of a fixed step.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"

namespace {

using engine::Director;
using engine::GLView;
using engine::Layer;
using engine::Touch;
using engine::Vec2;
using Journal = std::vector<std::string>;

std::string at(const Touch* touch) {
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", touch->getLocation().x, touch->getLocation().y);
    return text;
}

// A layer that writes what it hears. One by one, it claims touches inside `area` (drawing points).
class ProbeLayer : public Layer {
public:
    static ProbeLayer* make(Journal* journal, const std::string& name) {
        auto* layer = new ProbeLayer();
        layer->init();
        layer->setUp(journal, name);
        layer->autorelease();
        return layer;
    }
    void setUp(Journal* journal, const std::string& name) {
        journal_ = journal;
        name_ = name;
    }
    ~ProbeLayer() override { note("dtor"); }

    bool onTouchBegan(Touch* touch) override {
        note("began" + at(touch));
        if (onBegan) onBegan();
        return area.containsPoint(touch->getLocation());
    }
    void onTouchMoved(Touch* touch) override { note("moved" + at(touch)); }
    void onTouchEnded(Touch* touch) override { note("ended" + at(touch)); }
    void onTouchCancelled(Touch* touch) override { note("cancelled" + at(touch)); }
    void onTouchesBegan(const std::vector<Touch*>& touches) override {
        note("touchesBegan" + std::to_string(touches.size()));
        if (onBegan) onBegan();
    }
    void onTouchesMoved(const std::vector<Touch*>& touches) override {
        note("touchesMoved" + std::to_string(touches.size()));
    }
    void onTouchesEnded(const std::vector<Touch*>& touches) override {
        note("touchesEnded" + std::to_string(touches.size()));
    }
    void keyBackClicked() override { note("back"); }
    void keyMenuClicked() override { note("menu"); }
    void keyPressed(int code) override { note("down" + std::to_string(code)); }
    void keyReleased(int code) override { note("up" + std::to_string(code)); }
    void didAccelerate(const engine::Acceleration& a) override {
        char text[96];
        std::snprintf(text, sizeof text, "accel(%g,%g,%g@%g)", a.x, a.y, a.z, a.timestamp);
        note(text);
    }

    engine::Rect area{0, 0, 1280, 720};
    std::function<void()> onBegan;

private:
    void note(const std::string& what) { journal_->push_back(name_ + "." + what); }
    Journal* journal_ = nullptr;
    std::string name_;
};

// A 1920 x 1080 view showing a 1280 x 720 design (scale 1.5), a running scene, frames of 1/30 s.
class InputLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = Director::getInstance();
        view = GLView::createWithFrameSize(1920, 1080);
        view->setDesignResolutionSize(1280, 720, engine::ResolutionPolicy::ShowAll);
        director->setOpenGLView(view);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        frame();
    }
    void TearDown() override {
        Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    void frame() { director->mainLoop(1.0f / 30.0f); }
    ProbeLayer* layer(const std::string& name) { return ProbeLayer::make(&journal, name); }
    ProbeLayer* oneByOne(const std::string& name, int priority, const engine::Rect& area) {
        ProbeLayer* made = layer(name);
        made->setTouchMode(Layer::TouchMode::OneByOne);
        made->setTouchPriority(priority);
        made->area = area;
        made->setTouchEnabled(true);
        return made;
    }
    // One finger, view pixels.
    void down(int id, float x, float y) { view->handleTouchesBegin(1, &id, &x, &y); }
    void move(int id, float x, float y) { view->handleTouchesMove(1, &id, &x, &y); }
    void up(int id, float x, float y) { view->handleTouchesEnd(1, &id, &x, &y); }

    Director* director = nullptr;
    GLView* view = nullptr;
    engine::Scene* scene = nullptr;
    Journal journal;
};

TEST_F(InputLayerTest, TouchesReachLayersOnTheSceneInDrawingPoints) {
    ProbeLayer* all = layer("all");
    all->setTouchEnabled(true);
    ProbeLayer* button = oneByOne("button", 0, engine::Rect(0, 0, 100, 100));
    scene->addChild(all);
    scene->addChild(button);
    frame();
    // View (75, 1005) is design (50, 670) from the top: drawing (50, 50), inside the button.
    down(0, 75, 1005);
    move(0, 90, 990);
    up(0, 90, 990);
    frame();
    // Outside the button: it refuses, the standard layer gets the touch.
    down(1, 960, 540);
    up(1, 960, 540);
    EXPECT_EQ(journal, (Journal{"button.began(50,50)", "button.moved(60,60)", "button.ended(60,60)",
                                "button.began(640,360)", "all.touchesBegan1", "all.touchesEnded1"}));
    EXPECT_EQ(view->getTouchCount(), 0u);
}

TEST_F(InputLayerTest, OverlappingLayersByPriorityAndTheirOrderOnTheScene) {
    const engine::Rect everywhere(0, 0, 1280, 720);
    ProbeLayer* back = oneByOne("back", 0, everywhere);
    ProbeLayer* front = oneByOne("front", 0, engine::Rect(0, 0, 640, 720));
    ProbeLayer* dialog = oneByOne("dialog", -128, engine::Rect(0, 0, 10, 10));
    scene->addChild(back);
    scene->addChild(front);  // entered later: hears first at the same priority
    scene->addChild(dialog);
    frame();
    down(0, 300, 300);  // drawing (200, 520): the dialog refuses, the front layer claims and swallows
    up(0, 300, 300);
    down(1, 1500, 300);  // drawing (1000, 520): only the back layer claims
    up(1, 1500, 300);
    EXPECT_EQ(journal, (Journal{"dialog.began(200,520)", "front.began(200,520)", "front.ended(200,520)",
                                "dialog.began(1000,520)", "front.began(1000,520)", "back.began(1000,520)",
                                "back.ended(1000,520)"}));
    // Without swallowing the front layer lets the back layer claim the same touch.
    journal.clear();
    front->setSwallowsTouches(false);
    dialog->setTouchEnabled(false);
    down(2, 300, 300);
    up(2, 300, 300);
    EXPECT_EQ(journal,
              (Journal{"front.began(200,520)", "back.began(200,520)", "front.ended(200,520)", "back.ended(200,520)"}));
    // A new priority re-sorts a running layer.
    journal.clear();
    back->setTouchPriority(-1);
    down(3, 300, 300);
    up(3, 300, 300);
    EXPECT_EQ(journal, (Journal{"back.began(200,520)", "back.ended(200,520)"}));
}

TEST_F(InputLayerTest, ALayerOffTheSceneReceivesNothing) {
    ProbeLayer* never = layer("never");
    never->retain();  // alive, enabled, never on the scene
    never->setTouchEnabled(true);
    never->setKeypadEnabled(true);
    never->setAccelerometerEnabled(true);
    ProbeLayer* leaving = layer("leaving");
    leaving->setTouchEnabled(true);
    leaving->setKeypadEnabled(true);
    leaving->setAccelerometerEnabled(true);
    scene->addChild(leaving);
    frame();
    down(0, 10, 10);
    up(0, 10, 10);
    view->handleKey(engine::kKeyBack, true);
    view->handleAcceleration(0, 0, -1, 1);
    leaving->retain();
    leaving->removeFromParent();
    frame();
    down(1, 10, 10);
    up(1, 10, 10);
    view->handleKey(engine::kKeyBack, true);
    view->handleAcceleration(0, 0, -1, 2);
    EXPECT_EQ(journal, (Journal{"leaving.touchesBegan1", "leaving.touchesEnded1", "leaving.back", "leaving.down1",
                                "leaving.accel(0,0,-1@1)"}));
    // Back on a scene, it hears again; a scene replaced by another takes its layers with it.
    journal.clear();
    auto* other = engine::Scene::create();
    other->addChild(leaving);
    leaving->release();
    director->replaceScene(other);
    view->handleKey(engine::kKeyMenu, true);  // the old scene is still running until the frame
    frame();
    view->handleKey(engine::kKeyMenu, true);
    EXPECT_EQ(journal, (Journal{"leaving.menu", "leaving.down2"}));
    never->release();
}

TEST_F(InputLayerTest, ALayerRemovedFromTheSceneByItsOwnTouchIsFreedAfterTheEvent) {
    ProbeLayer* popup = oneByOne("popup", 0, engine::Rect(0, 0, 1280, 720));
    ProbeLayer* below = oneByOne("below", 1, engine::Rect(0, 0, 1280, 720));
    ProbeLayer* all = layer("all");
    all->setTouchEnabled(true);
    scene->addChild(all);
    scene->addChild(below);
    scene->addChild(popup);
    frame();
    popup->onBegan = [this, popup] {
        popup->removeFromParent();  // exits, unregisters, and the scene lets go of it
        journal.push_back("removed");
    };
    down(0, 10, 10);
    journal.push_back("delivered");
    // Its claim stood for the beginning, so the layers below did not see it. Its end is no longer
    // claimed by anyone and reaches the standard layer; the next touch goes to the layer below.
    up(0, 10, 10);
    down(1, 10, 10);
    EXPECT_EQ(journal, (Journal{"popup.began(6.66667,713.333)", "removed", "popup.dtor", "delivered",
                                "all.touchesEnded1", "below.began(6.66667,713.333)"}));
}

// A layer that switches its input on in its own onEnter, before entering as a layer.
class SelfEnabling : public ProbeLayer {
public:
    void onEnter() override {
        setTouchEnabled(true);
        setKeypadEnabled(true);
        ProbeLayer::onEnter();
        setAccelerometerEnabled(true);  // and one after
    }
};

TEST_F(InputLayerTest, ALayerSwitchingInputOnAsItEntersIsRegisteredOnce) {
    engine::LogRecorder logs;
    auto* layer = new SelfEnabling();
    layer->init();
    layer->setUp(&journal, "self");
    scene->addChild(layer);
    layer->release();
    down(0, 10, 10);
    view->handleKey(engine::kKeyBack, true);
    view->handleAcceleration(1, 2, 3, 4);
    EXPECT_EQ(journal, (Journal{"self.touchesBegan1", "self.back", "self.down1", "self.accel(1,2,3@4)"}));
    EXPECT_FALSE(logs.contains("added twice"));
}

TEST_F(InputLayerTest, KeysAndTheAccelerometerReachEnabledLayers) {
    ProbeLayer* keys = layer("keys");
    keys->setKeypadEnabled(true);
    ProbeLayer* motion = layer("motion");
    motion->setAccelerometerEnabled(true);
    ProbeLayer* deaf = layer("deaf");
    scene->addChild(keys);
    scene->addChild(motion);
    scene->addChild(deaf);
    frame();
    engine::LogRecorder logs;
    view->handleKey(engine::kKeyBack, true);
    view->handleKey(engine::kKeyBack, false);
    view->handleKey(engine::kKeyMenu, true);
    view->handleKey('a', true);
    view->handleKey(engine::kKeyLeft, false);
    view->handleKey(0, true);
    view->handleKey(engine::kKeyCodeMax + 1, true);
    view->handleAcceleration(0.25, -0.5, -1, 12.5);
    view->handleAcceleration(NAN, 0, 0, 13);
    EXPECT_EQ(journal, (Journal{"keys.back", "keys.down1", "keys.up1", "keys.menu", "keys.down2", "keys.down97",
                                "keys.up256", "motion.accel(0.25,-0.5,-1@12.5)"}));
    EXPECT_EQ(logs.count("ignored"), 3u);
    // Switched off while running: nothing more.
    journal.clear();
    keys->setKeypadEnabled(false);
    motion->setAccelerometerEnabled(false);
    view->handleKey(engine::kKeyBack, true);
    view->handleAcceleration(0, 0, 0, 14);
    EXPECT_TRUE(journal.empty());
}

TEST_F(InputLayerTest, TheViewKeepsOneTouchPerIdAndRefusesWhatDoesNotFit) {
    ProbeLayer* all = layer("all");
    all->setTouchEnabled(true);
    scene->addChild(all);
    frame();
    engine::LogRecorder logs;
    // Two fingers at once, then moves of each; the same Touch objects throughout.
    struct Watch : engine::Ref, engine::TouchDelegate {
        std::vector<std::vector<Touch*>> events;
        void onTouchesBegan(const std::vector<Touch*>& t) override { events.push_back(t); }
        void onTouchesMoved(const std::vector<Touch*>& t) override { events.push_back(t); }
        void onTouchesEnded(const std::vector<Touch*>& t) override { events.push_back(t); }
    };
    auto* watch = new Watch();
    director->getTouchDispatcher()->addStandardDelegate(watch, 0);
    watch->release();

    int ids[] = {4, 9};
    float xs[] = {0, 1920};
    float ys[] = {0, 1080};
    view->handleTouchesBegin(2, ids, xs, ys);
    view->handleTouchesBegin(1, ids, xs, ys);  // 4 is down already
    EXPECT_EQ(view->getTouchCount(), 2u);
    float xs2[] = {30, 1890};
    float ys2[] = {15, 1050};
    view->handleTouchesMove(2, ids, xs2, ys2);
    ASSERT_EQ(watch->events.size(), 2u);
    EXPECT_EQ(watch->events[0], watch->events[1]);
    Touch* four = watch->events[1][0];
    EXPECT_EQ(four->getTouchId(), 4);
    EXPECT_EQ(four->getStartLocation(), Vec2(0, 720));
    EXPECT_EQ(four->getPreviousLocation(), Vec2(0, 720));
    EXPECT_EQ(four->getLocation(), Vec2(20, 710));
    EXPECT_EQ(four->getLocationInView(), Vec2(30, 15));
    EXPECT_EQ(watch->events[1][1]->getLocation(), Vec2(1260, 20));

    // Moves and ends of ids that are not down, ids twice in one call, coordinates that are not finite,
    // missing arrays: nothing is delivered.
    const size_t before = watch->events.size();
    int stranger = 5;
    view->handleTouchesMove(1, &stranger, xs, ys);
    view->handleTouchesEnd(1, &stranger, xs, ys);
    float nan = NAN;
    view->handleTouchesMove(1, ids, &nan, ys);
    view->handleTouchesBegin(3, nullptr, xs, ys);
    view->handleTouchesBegin(-2, ids, xs, ys);
    EXPECT_EQ(watch->events.size(), before);
    int twice[] = {9, 9};
    view->handleTouchesEnd(2, twice, xs, ys);
    ASSERT_EQ(watch->events.size(), before + 1);
    EXPECT_EQ(watch->events.back().size(), 1u);
    EXPECT_EQ(view->getTouchCount(), 1u);

    // At most kMaxTouches down, and a count beyond it reads no further than that many entries.
    std::vector<int> many(engine::GLView::kMaxTouches, 0);
    std::vector<float> coords(engine::GLView::kMaxTouches, 1.0f);
    for (int i = 0; i < engine::GLView::kMaxTouches; ++i) many[i] = 100 + i;
    view->handleTouchesBegin(1000, many.data(), coords.data(), coords.data());
    EXPECT_EQ(view->getTouchCount(), size_t(engine::GLView::kMaxTouches));
    EXPECT_EQ(watch->events.back().size(), size_t(engine::GLView::kMaxTouches - 1));
    EXPECT_TRUE(logs.contains("only the first 10"));
    EXPECT_TRUE(logs.contains("touches are down already"));
    view->handleTouchesCancel(engine::GLView::kMaxTouches, many.data(), coords.data(), coords.data());
    view->handleTouchesCancel(1, ids, xs, ys);
    EXPECT_EQ(view->getTouchCount(), 0u);
}

TEST_F(InputLayerTest, TheDirectorOwnsTheDispatchersAndTheViewFeedsOnlyItsDirector) {
    ProbeLayer* all = layer("all");
    all->setTouchEnabled(true);
    all->retain();
    scene->addChild(all);
    frame();
    EXPECT_EQ(all->getReferenceCount(), 3u);  // ours, the scene's, the dispatcher's
    // A delegate registered without a layer is let go with the director.
    ProbeLayer* loose = layer("loose");
    loose->retain();
    director->getTouchDispatcher()->addTargetedDelegate(loose, 0, false);
    view->retain();
    down(0, 1, 1);  // a touch left down when the director goes
    Director::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_EQ(all->getReferenceCount(), 1u);
    EXPECT_EQ(loose->getReferenceCount(), 1u);
    EXPECT_EQ(view->getTouchCount(), 0u);
    // The old view no longer reaches anything; the new director's layers get nothing from it.
    director = Director::getInstance();
    scene = engine::Scene::create();
    scene->addChild(all);
    director->runWithScene(scene);
    frame();
    journal.clear();
    down(1, 1, 1);
    EXPECT_TRUE(journal.empty());
    view->release();
    loose->release();
    all->release();
}

}  // namespace
