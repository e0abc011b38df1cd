#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/nodes/Scene.h"

namespace {

using namespace engine;

// A node that says when it is destroyed.
class Mortal : public Node {
public:
    explicit Mortal(bool* destroyed) : destroyed_(destroyed) {}
    ~Mortal() override { *destroyed_ = true; }

private:
    bool* destroyed_;
};

class ActionManagerTest : public ActionFixture {};

TEST_F(ActionManagerTest, RemovingTheTargetMidRunStopsItsActions) {
    Node* parent = runningNode();
    Node* child = Node::create();
    parent->addChild(child);
    child->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    child->runAction(Blink::create(1.0f, 2));
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(child->getPositionX(), 25.0f);
    EXPECT_FALSE(child->isVisible());

    // Removed without cleanup: paused while away, and it goes on where it was when back.
    child->retain();
    parent->removeChild(child, false);
    frame(0.25f);
    EXPECT_EQ(child->getPositionX(), 25.0f);
    parent->addChild(child);
    child->release();
    frame(0.25f);
    EXPECT_EQ(child->getPositionX(), 50.0f);

    // Removed with cleanup: the actions stop (the blink gives the visibility back) and never run again.
    child->retain();
    child->removeFromParent();
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(child->isVisible());
    parent->addChild(child);
    child->release();
    frame(0.25f);
    EXPECT_EQ(child->getPositionX(), 50.0f);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AReleasedTargetsActionsNeverRunAgain) {
    bool destroyed = false;
    Node* node = new Mortal(&destroyed);
    node->onEnter();
    int calls = 0;
    auto* forever = RepeatForever::create(Sequence::create(DelayTime::create(0.25f), CallFuncN::create([&](Node* n) {
                                                               ++calls;
                                                               n->setPositionX(n->getPositionX() + 1.0f);
                                                           })));
    forever->retain();  // someone else keeps the action
    node->runAction(forever);
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(calls, 1);
    node->release();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(forever->getTarget(), nullptr);
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(calls, 1);
    forever->stop();  // harmless: it no longer has a target
    forever->release();
}

TEST_F(ActionManagerTest, RemoveSelfInASequence) {
    Node* parent = runningNode();
    bool destroyed = false;
    Node* child = new Mortal(&destroyed);
    parent->addChild(child);
    child->release();  // only the parent holds it
    bool after = false;
    child->runAction(Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), RemoveSelf::create(),
                                      CallFunc::create([&] { after = true; })));
    frame(0.25f);
    EXPECT_FALSE(destroyed);
    frame(0.25f);
    frame(0.25f);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    EXPECT_FALSE(after);  // the cleanup stopped the rest of the sequence
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, CallbacksMayStopActionsAndReleaseNodesDuringTheUpdate) {
    // A callback stops every action of its own node, the later ones included, and starts a new one.
    Node* node = runningNode();
    Node* other = runningNode();
    std::vector<std::string> journal;
    node->runAction(Sequence::create(CallFunc::create([&] {
                                         journal.push_back("call");
                                         node->stopAllActions();
                                         other->stopAllActions();
                                         node->runAction(MoveBy::create(1.0f, Vec2(0, 16)));
                                     }),
                                     MoveBy::create(1.0f, Vec2(100, 0))));
    node->runAction(CallFunc::create([&] { journal.push_back("later on the node"); }));
    other->runAction(CallFunc::create([&] { journal.push_back("other node"); }));
    frame(0.25f);
    EXPECT_EQ(journal, std::vector<std::string>{"call"});
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);  // the new move, not yet stepped
    EXPECT_EQ(node->getPositionY(), 0.0f);
    frame(0.25f);  // its first step counts as 0
    frame(0.25f);
    EXPECT_EQ(node->getPositionY(), 4.0f);

    // A callback drops the last reference to its node: the node lives until its step ends, then goes
    // with its actions.
    bool destroyed = false;
    Node* mortal = new Mortal(&destroyed);
    mortal->onEnter();
    bool secondRan = false;
    mortal->runAction(CallFuncN::create([](Node* n) { n->release(); }));
    mortal->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { secondRan = true; }), DelayTime::create(1.0f))));
    EXPECT_FALSE(secondRan);
    frame(0.25f);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(secondRan);  // it stepped in the same frame, while the node was still alive
    secondRan = false;
    frame(0.25f);
    EXPECT_FALSE(secondRan);
    EXPECT_EQ(manager->getNumberOfRunningActions(), 1u);  // only the move on `node`
}

TEST_F(ActionManagerTest, StopOfAStoppedActionMayStopOthers) {
    // A stop that reaches back into the manager while it removes actions.
    Node* node = runningNode();
    struct Chain : ActionInterval {
        explicit Chain(Node* other) : ActionInterval(1.0f), other_(other) {}
        Chain* clone() const override { return nullptr; }
        Chain* reverse() const override { return nullptr; }
        void stop() override {
            other_->stopAllActions();
            ActionInterval::stop();
        }
        Node* other_;
    };
    Node* other = runningNode();
    node->runAction(autoreleased(new Chain(other)));
    node->runAction(autoreleased(new Chain(node)));
    other->runAction(autoreleased(new Chain(node)));
    node->stopAllActions();
    EXPECT_EQ(manager->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, TagsPauseAndOwnership) {
    Node* node = runningNode();
    Action* move = MoveBy::create(1.0f, Vec2(100, 0));
    move->setTag(7);
    node->runAction(move);
    Action* fade = FadeOut::create(1.0f);
    fade->setTag(8);
    node->runAction(fade);
    EXPECT_EQ(node->getActionByTag(7), move);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    EXPECT_EQ(node->getActionByTag(kActionTagInvalid), nullptr);

    // The same action cannot run twice at once, here or on another node.
    LogRecorder logs;
    node->runAction(move);
    Node* other = runningNode();
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getNumberOfRunningActions(), 2u);
    EXPECT_FALSE(logs.lines().empty());

    frame(0.25f);
    frame(0.25f);
    node->stopActionByTag(8);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(node->getOpacity(), 191);

    node->pauseSchedulerAndActions();
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 25.0f);
    node->resumeSchedulerAndActions();
    frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 50.0f);
    node->stopAction(move);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    // A finished action may run again; its clone runs beside it.
    node->setPosition(0, 0);
    node->runAction(move);
    node->runAction(move->clone());
    for (int i = 0; i < 5; ++i) frame(0.25f);
    EXPECT_EQ(node->getPositionX(), 200.0f);

    // A node that is not running starts its actions paused.
    Node* idle = Node::create();
    idle->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    frame(0.25f);
    idle->onEnter();
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(idle->getPositionX(), 5.0f);
}

TEST_F(ActionManagerTest, WithoutAnActionManagerRunActionIsLogged) {
    NodeEnvironment::get().actionRunner = nullptr;
    Node* loose = Node::create();
    LogRecorder logs;
    EXPECT_NE(loose->runAction(MoveBy::create(1.0f, Vec2())), nullptr);
    EXPECT_EQ(loose->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logs.lines().size(), 1u);
}

// The director's frame: the actions run first in the scheduler's update, paused with the director, and
// a scene's actions end when it is replaced.
class Watcher : public Scene {
public:
    explicit Watcher(Node* watched) : watched_(watched) { init(); }
    void update(float) override { seen.push_back(watched_->getPositionX()); }
    std::vector<float> seen;

private:
    Node* watched_;
};

TEST(ActionDirectorTest, TheDirectorRunsActionsEveryFrame) {
    AutoreleasePool pool;
    Director* director = Director::getInstance();
    Node* mover = Node::create();
    auto* scene = new Watcher(mover);
    scene->autorelease();
    scene->addChild(mover);
    scene->scheduleUpdateWithPriority(-100);
    EXPECT_EQ(mover->getActionManager(), director->getActionManager());
    mover->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    director->runWithScene(scene);
    director->mainLoop(0.25f);  // the scene enters after the scheduler: nothing moves yet
    director->mainLoop(0.25f);
    director->mainLoop(0.25f);
    EXPECT_EQ(scene->seen, (std::vector<float>{0.0f, 25.0f}));  // the action stepped before the update
    director->pause();
    director->mainLoop(0.25f);
    EXPECT_EQ(mover->getPositionX(), 25.0f);
    director->resume();
    director->mainLoop(0.25f);
    EXPECT_EQ(mover->getPositionX(), 50.0f);

    mover->runAction(RepeatForever::create(RotateBy::create(1.0f, 90.0f)));
    auto* next = Scene::create();
    director->replaceScene(next);
    director->mainLoop(0.25f);
    EXPECT_EQ(director->getActionManager()->getNumberOfRunningActions(), 0u);
    Director::destroyInstance();
    pool.clear();
}

}  // namespace
