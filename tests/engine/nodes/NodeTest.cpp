/*
 * Drives engine::Node trees directly, without a director, and checks ownership, child order,
 * visiting, life cycle, scheduling and transforms, plus the basics of layers and scenes. Probe
 * nodes push a line into the fixture's journal for the calls they receive, and tests compare the
 * journal with the expected order, clearing it where earlier lines would get in the way. The
 * fixture puts its scheduler and a window size source into the shared NodeEnvironment before a
 * test and takes them out again afterwards. Time passes only when a test calls the scheduler's
 * update.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/nodes/DrawContext.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/NodeEnvironment.h"
#include "engine/nodes/Scene.h"

namespace {

using engine::Node;
using engine::Vec2;

// A node that writes its life-cycle calls, updates and draws into a journal.
class Probe : public Node {
public:
    // The journal is borrowed and must outlive the probe, because the destructor still writes to
    // it.
    Probe(std::vector<std::string>* journal, std::string name) : journal_(journal), name_(std::move(name)) {}
    ~Probe() override { journal_->push_back(name_ + ".dtor"); }

    void onEnter() override {
        // The base runs first and enters the children, so their lines come before this node's own
        // line. Exit and cleanup below follow the same pattern.
        Node::onEnter();
        journal_->push_back(name_ + ".enter");
    }
    void onExit() override {
        Node::onExit();
        journal_->push_back(name_ + ".exit");
    }
    void cleanup() override {
        Node::cleanup();
        journal_->push_back(name_ + ".cleanup");
    }
    void update(float) override { journal_->push_back(name_ + ".update"); }
    // A callback for schedule and scheduleOnce, with a line of its own so that it can be told from
    // the per-frame update.
    void tick(float) { journal_->push_back(name_ + ".tick"); }
    void draw(engine::DrawContext*, const engine::AffineTransform&) override { journal_->push_back(name_ + ".draw"); }

private:
    std::vector<std::string>* journal_;
    std::string name_;
};

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment is shared by the whole process, so whatever is set here has to be undone
        // in TearDown.
        engine::NodeEnvironment::get().scheduler = scheduler;
        engine::NodeEnvironment::get().winSizeSource = [] { return engine::Size(960, 640); };
    }
    void TearDown() override {
        // Dying probes write to the journal, and members are destroyed in reverse order, the
        // journal before the pool. Emptying the pool here lets them go while the journal still
        // exists.
        pool.clear();
        engine::NodeEnvironment::get().scheduler = nullptr;
        engine::NodeEnvironment::get().winSizeSource = nullptr;
        scheduler->unscheduleAll();
        // Gives back the reference that came with new; the nodes are dealt with before this.
        scheduler->release();
    }
    // Returns a probe that the caller does not own. Tests that check the moment of destruction use
    // new and release instead.
    Probe* probe(const std::string& name) {
        auto* p = new Probe(&journal, name);
        p->autorelease();
        return p;
    }

    engine::AutoreleasePool pool;
    engine::Scheduler* scheduler = new engine::Scheduler();
    std::vector<std::string> journal;
};

TEST_F(NodeTest, ChildrenAreRetainedAndReleased) {
    Node* parent = Node::create();
    Probe* child = probe("c");
    parent->addChild(child, 0, 7);
    // One reference is the pool's and one the parent's.
    EXPECT_EQ(child->getReferenceCount(), 2u);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(parent->getChildByTag(7), child);
    EXPECT_EQ(parent->getChildByTag(8), nullptr);
    // The invalid tag finds nothing, as a tag that no child carries does.
    EXPECT_EQ(parent->getChildByTag(engine::kNodeTagInvalid), nullptr);
    // Three references now: pool, parent and this test. Removing the child drops the parent's,
    // which leaves two.
    child->retain();
    parent->removeChild(child);
    EXPECT_EQ(child->getParent(), nullptr);
    EXPECT_EQ(child->getReferenceCount(), 2u);  // ours and the pool's
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    child->release();
}

TEST_F(NodeTest, RefusesASecondParentAndItself) {
    engine::LogRecorder log;
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    a->addChild(c);
    b->addChild(c);
    // Together with the second parent above and the null below, this makes three refused calls,
    // each of which logs once and leaves the tree as it was.
    a->addChild(a);
    a->addChild(nullptr);
    EXPECT_EQ(c->getParent(), a);
    EXPECT_EQ(b->getChildrenCount(), 0u);
    EXPECT_EQ(a->getChildrenCount(), 1u);
    EXPECT_EQ(log.count("Node::addChild"), 3u);
}

TEST_F(NodeTest, ChildrenSortByZThenArrival) {
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* d = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    parent->addChild(d, 0);
    // The z values in order are -1, 0, 1, 1. Of the two nodes at 1, a comes first because it was
    // added first.
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, a, c}));
    a->setZOrder(1);  // reordering puts it last among equals
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{b, d, c, a}));
    // Moving b from -1 to 5 takes it from the front of the list to the back.
    parent->reorderChild(b, 5);
    EXPECT_EQ(parent->getChildren(), (std::vector<Node*>{d, c, a, b}));
    EXPECT_EQ(b->getZOrder(), 5);
}

TEST_F(NodeTest, VisitDrawsNegativeZFirstAndSkipsInvisible) {
    Probe* root = probe("root");
    Probe* back = probe("back");
    Probe* front = probe("front");
    Probe* hidden = probe("hidden");
    Probe* under = probe("under");
    // Added in an order that differs from the z order, so the journal shows that drawing follows
    // z. The parent draws itself between its negative and its other children.
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 2);
    // This child is itself visible; it stays undrawn because its parent is hidden, so a hidden
    // node cuts off its whole subtree.
    hidden->addChild(under);
    hidden->setVisible(false);
    engine::DrawContext context;
    root->visit(&context, engine::AffineTransform::identity());
    EXPECT_EQ(journal, (std::vector<std::string>{"back.draw", "root.draw", "front.draw"}));
    EXPECT_EQ(context.drawnNodes, 3u);
}

TEST_F(NodeTest, EnterAndExitFollowTheRunningParent) {
    Probe* root = probe("root");
    Probe* child = probe("child");
    Probe* grandchild = probe("grand");
    child->addChild(grandchild);
    // Called by hand, since no director runs this tree.
    root->onEnter();
    EXPECT_TRUE(root->isRunning());
    journal.clear();
    // Adding to a running parent enters the new subtree at once, deepest node first.
    root->addChild(child);
    EXPECT_EQ(journal, (std::vector<std::string>{"grand.enter", "child.enter"}));
    EXPECT_TRUE(grandchild->isRunning());
    journal.clear();
    // Passing false skips cleanup, so only exit lines appear and the child can be added again
    // below.
    child->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"grand.exit", "child.exit"}));  // the probe writes after the base
    EXPECT_FALSE(grandchild->isRunning());
    root->addChild(child);
    journal.clear();
    // Without an argument the children are cleaned up too. The whole subtree exits before the
    // first cleanup line is written.
    root->removeAllChildren();
    EXPECT_EQ(journal, (std::vector<std::string>{"grand.exit", "child.exit", "grand.cleanup", "child.cleanup"}));
    root->onExit();
}

TEST_F(NodeTest, SchedulingPausesWhileNotRunning) {
    Probe* node = probe("n");
    // Scheduling is allowed before the node runs. The entries exist but stay paused, so the update
    // below calls nothing.
    node->scheduleUpdate();
    node->schedule(schedule_selector(Probe::tick));
    EXPECT_TRUE(node->isScheduled(schedule_selector(Probe::tick)));
    scheduler->update(0.1f);
    EXPECT_TRUE(journal.empty());
    node->onEnter();
    journal.clear();
    scheduler->update(0.1f);
    // The per-frame update comes before the selector. With no interval given, the selector fires
    // on this very step.
    EXPECT_EQ(journal, (std::vector<std::string>{"n.update", "n.tick"}));
    // Leaving only pauses the entries; it takes the cleanup below to remove them from the
    // scheduler.
    node->onExit();
    journal.clear();
    scheduler->update(0.1f);
    EXPECT_TRUE(journal.empty());
    node->cleanup();
    EXPECT_FALSE(node->isScheduled(schedule_selector(Probe::tick)));
    EXPECT_EQ(scheduler->getUpdateCount(), 0u);
}

TEST_F(NodeTest, ScheduleOnceAndUnschedule) {
    Probe* node = probe("n");
    node->onEnter();
    journal.clear();
    node->scheduleOnce(schedule_selector(Probe::tick), 0.2f);
    // Five steps make 0.5 s, well past the 0.2 s delay, so a repeating timer would have left more
    // than one line.
    for (int i = 0; i < 5; ++i) scheduler->update(0.1f);
    EXPECT_EQ(journal, std::vector<std::string>{"n.tick"});
    // Scheduled and removed before any step, so the journal must still hold just the one line from
    // above.
    node->schedule(schedule_selector(Probe::tick), 0.0f);
    node->unschedule(schedule_selector(Probe::tick));
    scheduler->update(0.1f);
    EXPECT_EQ(journal.size(), 1u);
    // No per-frame update was scheduled here, so the call has to cope with having nothing to
    // remove.
    node->unscheduleUpdate();
    node->onExit();
}

TEST_F(NodeTest, WithoutASchedulerSchedulingIsLogged) {
    // Takes away what SetUp installed. The fixture still holds the scheduler, so it can be given
    // to the node directly further down.
    engine::NodeEnvironment::get().scheduler = nullptr;
    engine::LogRecorder log;
    Node* node = Node::create();
    node->scheduleUpdate();
    node->schedule(schedule_selector(Probe::tick));
    EXPECT_EQ(node->getScheduler(), nullptr);
    // One line for each of the two scheduling calls.
    EXPECT_EQ(log.lines().size(), 2u);
    // A scheduler set on the node itself works even though the environment has none.
    node->setScheduler(scheduler);
    EXPECT_EQ(node->getScheduler(), scheduler);
}

TEST_F(NodeTest, TransformWithAnchorScaleAndRotation) {
    Node* node = Node::create();
    node->setContentSize(engine::Size(100, 50));
    node->setAnchorPoint(Vec2(0.5f, 0.5f));
    node->setPosition(200, 100);
    // The anchor point sits at the position.
    Vec2 anchorWorld = node->convertToWorldSpace(Vec2(50, 25));
    EXPECT_FLOAT_EQ(anchorWorld.x, 200);
    EXPECT_FLOAT_EQ(anchorWorld.y, 100);
    // The anchor is the middle of the 100 by 50 content, so the lower left corner is at 200 - 50 =
    // 150 and 100 - 25 = 75.
    EXPECT_EQ(node->getBoundingBox(), engine::Rect(150, 75, 100, 50));
    node->setScale(2);
    // Scaling grows the box around the anchor: 200 - 100 = 100, 100 - 50 = 50, and the size
    // doubles to 200 by 100.
    EXPECT_EQ(node->getBoundingBox(), engine::Rect(100, 50, 200, 100));
    // 90 degrees clockwise: the node's +x axis points down.
    node->setScale(1);
    node->setRotation(90);
    // The AR variants measure from the anchor instead of the node's corner. The offset (10, 0)
    // turns into (0, -10), which gives (200, 90).
    Vec2 right = node->convertToWorldSpaceAR(Vec2(10, 0));
    EXPECT_NEAR(right.x, 200, 1e-4);
    EXPECT_NEAR(right.y, 90, 1e-4);
    Vec2 back = node->convertToNodeSpaceAR(right);
    EXPECT_NEAR(back.x, 10, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(NodeTest, ParentTransformsCompose) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->setPosition(100, 100);
    parent->setScaleX(2);
    parent->setScaleY(3);
    child->setPosition(10, 10);
    parent->addChild(child);
    // The child's position moves (1, 1) to (11, 11), the parent scales that to (22, 33), and its
    // position adds 100 to both.
    Vec2 p = child->convertToWorldSpace(Vec2(1, 1));
    EXPECT_FLOAT_EQ(p.x, 122);
    EXPECT_FLOAT_EQ(p.y, 133);
    Vec2 q = child->convertToNodeSpace(p);
    EXPECT_FLOAT_EQ(q.x, 1);
    EXPECT_FLOAT_EQ(q.y, 1);
}

TEST_F(NodeTest, LayersAndScenesTakeTheWindowSizeAndIgnoreTheirAnchor) {
    engine::Layer* layer = engine::Layer::create();
    engine::Scene* scene = engine::Scene::create();
    // The size comes from the source that SetUp put into the environment.
    EXPECT_EQ(layer->getContentSize(), engine::Size(960, 640));
    EXPECT_EQ(scene->getContentSize(), engine::Size(960, 640));
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(layer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    layer->setPosition(10, 20);
    // If the anchor counted, the origin would shift by half the size, 480 and 320. Since it is
    // ignored, the corner lies exactly at the position.
    EXPECT_EQ(layer->convertToWorldSpace(Vec2(0, 0)), Vec2(10, 20));
    EXPECT_FALSE(layer->isTouchEnabled());
    layer->setTouchEnabled(true);
    layer->setKeypadEnabled(true);
    EXPECT_TRUE(layer->isTouchEnabled());
    EXPECT_TRUE(layer->isKeypadEnabled());
}

TEST_F(NodeTest, UserObjectIsRetainedAndNamesFindChildren) {
    Node* node = Node::create();
    Node* other = Node::create();
    node->setUserObject(other);
    // The second reference is the one taken by the user object slot; setting null gives it back.
    EXPECT_EQ(other->getReferenceCount(), 2u);
    node->setUserObject(nullptr);
    EXPECT_EQ(other->getReferenceCount(), 1u);
    other->setName("bar");
    node->addChild(other);
    EXPECT_EQ(node->getChildByName("bar"), other);
    EXPECT_EQ(node->getChildByName("foo"), nullptr);
    int data = 3;
    node->setUserData(&data);
    EXPECT_EQ(node->getUserData(), &data);
}

TEST_F(NodeTest, EventHandlerAndCompanionsHearTheLifeCycle) {
    struct Companion : engine::NodeCompanion {
        std::vector<std::string> heard;
        void nodePaused(Node*) override { heard.push_back("paused"); }
        void nodeResumed(Node*) override { heard.push_back("resumed"); }
        void nodeCleanedUp(Node*) override { heard.push_back("cleanup"); }
    } companion;
    // The companion is a local variable registered in shared state, so it is removed again before
    // the test ends and before TearDown clears the pool.
    engine::NodeEnvironment::get().addCompanion(&companion);
    std::vector<engine::NodeEvent> events;
    Node* node = Node::create();
    node->setEventHandler([&](Node*, engine::NodeEvent e) { events.push_back(e); });
    node->onEnter();
    node->onEnterTransitionDidFinish();
    node->onExitTransitionDidStart();
    node->onExit();
    node->cleanup();
    engine::NodeEnvironment::get().removeCompanion(&companion);
    EXPECT_EQ(events,
              (std::vector<engine::NodeEvent>{engine::NodeEvent::Enter, engine::NodeEvent::EnterTransitionDidFinish,
                                              engine::NodeEvent::ExitTransitionDidStart, engine::NodeEvent::Exit,
                                              engine::NodeEvent::Cleanup}));
    // The two transition calls reach the event handler but add nothing to the companion's list.
    EXPECT_EQ(companion.heard, (std::vector<std::string>{"resumed", "paused", "cleanup"}));
}

TEST_F(NodeTest, RemoveChildByTagAndDestruction) {
    // Made with new, so no pool holds a reference and the objects die at the exact release under
    // test.
    Node* parent = new Node();
    Probe* a = new Probe(&journal, "a");
    parent->addChild(a, 0, 1);
    // From here the parent holds the only reference, so removing the child also destroys it.
    a->release();
    parent->removeChildByTag(1);
    // The node never ran, so there is no exit line: only cleanup, then destruction.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.cleanup", "a.dtor"}));
    journal.clear();
    Probe* b = new Probe(&journal, "b");
    parent->addChild(b);
    b->release();
    parent->release();  // children die with their parent
    // A child that dies along with its parent gets no cleanup line, unlike one that is removed.
    EXPECT_EQ(journal, std::vector<std::string>{"b.dtor"});
}

}  // namespace
