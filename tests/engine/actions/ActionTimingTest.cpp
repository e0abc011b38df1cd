#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"

namespace {

using namespace engine;

// What a row reads off the node after each frame, printed exactly (%.9g shows every float bit).
std::string text(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}
std::string position(const Node* n) {
    return text(n->getPositionX()) + "," + text(n->getPositionY());
}
std::string opacity(const Node* n) {
    return text(n->getOpacity());
}
std::string scale(const Node* n) {
    return text(n->getScaleX()) + "," + text(n->getScaleY());
}
std::string rotation(const Node* n) {
    return text(n->getRotation());
}
std::string red(const Node* n) {
    return text(n->getColor().r);
}
std::string visible(const Node* n) {
    return n->isVisible() ? "shown" : "hidden";
}
std::string positionAndOpacity(const Node* n) {
    return position(n) + " " + opacity(n);
}

struct Row {
    const char* name;
    std::function<void(Node*)> setUp;  // the node's state before the action starts
    std::function<Action*()> make;
    float dt;
    std::string (*read)(const Node*);
    std::vector<std::string> expected;  // after each frame
    size_t framesRunning;               // frames after which the action is still running
};

void none(Node*) {}

const std::vector<Row>& rows() {
    static const std::vector<Row> table = {
        // The first step counts as 0, so a 1 s action at 0.25 s steps ends on the fifth frame.
        {"MoveBy",
         none,
         [] { return MoveBy::create(1.0f, Vec2(100, 0)); },
         0.25f,
         position,
         {"0,0", "25,0", "50,0", "75,0", "100,0"},
         4},
        {"MoveBy past its end in a frame",
         none,
         [] { return MoveBy::create(1.0f, Vec2(100, 0)); },
         0.75f,
         position,
         {"0,0", "75,0", "100,0"},
         2},
        {"MoveTo",
         [](Node* n) { n->setPosition(20, 8); },
         [] { return MoveTo::create(0.5f, Vec2(60, 0)); },
         0.25f,
         position,
         {"20,8", "40,4", "60,0"},
         2},
        {"MoveBy of duration 0", none, [] { return MoveBy::create(0.0f, Vec2(5, 0)); }, 0.25f, position, {"5,0"}, 0},
        // The sequence's end (2 s) falls inside the fourth frame; the first move is finished at the
        // boundary before the second starts with the rest of the frame.
        {"Sequence ending inside a frame",
         none,
         [] { return Sequence::create(MoveBy::create(1.0f, Vec2(100, 0)), MoveBy::create(1.0f, Vec2(0, 100))); },
         0.75f,
         position,
         {"0,0", "75,0", "100,50", "100,100"},
         3},
        // One frame covers the whole middle move: it still runs, whole, in that frame.
        {"Sequence with an action inside one frame",
         none,
         [] {
             return Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.25f, Vec2(0, 100)),
                                     MoveBy::create(0.25f, Vec2(-100, 0)));
         },
         0.75f,
         position,
         {"0,0", "100,100", "0,100"},
         2},
        {"Sequence of a delay and a place",
         none,
         [] { return Sequence::create(DelayTime::create(0.5f), Place::create(Vec2(7, 0))); },
         0.25f,
         position,
         {"0,0", "0,0", "7,0"},
         2},
        {"Visibility in a sequence",
         none,
         [] {
             return Sequence::create(Hide::create(), DelayTime::create(0.25f), ToggleVisibility::create(),
                                     DelayTime::create(0.25f), ToggleVisibility::create());
         },
         0.25f,
         visible,
         {"hidden", "shown", "hidden"},
         2},
        // 4 runs of 0.5 s with 0.75 s frames: boundaries inside frames carry the rest into the next run.
        {"Repeat",
         none,
         [] { return Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 4); },
         0.75f,
         position,
         {"0,0", "15,0", "30,0", "40,0"},
         3},
        {"RepeatForever carries the overshoot",
         none,
         [] { return RepeatForever::create(MoveBy::create(0.5f, Vec2(10, 0))); },
         0.75f,
         position,
         {"0,0", "15,0", "30,0", "45,0", "60,0"},
         5},
        {"Speed",
         none,
         [] { return Speed::create(MoveBy::create(1.0f, Vec2(100, 0)), 2.0f); },
         0.25f,
         position,
         {"0,0", "50,0", "100,0"},
         2},
        {"Spawn",
         none,
         [] { return Spawn::create(MoveBy::create(1.0f, Vec2(100, 0)), FadeOut::create(0.5f)); },
         0.25f,
         positionAndOpacity,
         {"0,0 255", "25,0 127", "50,0 0", "75,0 0", "100,0 0"},
         4},
        {"FadeOut", none, [] { return FadeOut::create(1.0f); }, 0.25f, opacity, {"255", "191", "127", "63", "0"}, 4},
        {"FadeTo",
         [](Node* n) { n->setOpacity(200); },
         [] { return FadeTo::create(0.5f, 100); },
         0.25f,
         opacity,
         {"200", "150", "100"},
         2},
        {"FadeIn",
         [](Node* n) { n->setOpacity(0); },
         [] { return FadeIn::create(1.0f); },
         0.5f,
         opacity,
         {"0", "127", "255"},
         2},
        {"ScaleBy",
         [](Node* n) { n->setScale(2.0f); },
         [] { return ScaleBy::create(1.0f, 3.0f, 0.5f); },
         0.5f,
         scale,
         {"2,2", "4,1.5", "6,1"},
         2},
        {"ScaleTo", none, [] { return ScaleTo::create(1.0f, 3.0f); }, 0.5f, scale, {"1,1", "2,2", "3,3"}, 2},
        {"RotateTo takes the short way",
         [](Node* n) { n->setRotation(350.0f); },
         [] { return RotateTo::create(1.0f, 10.0f); },
         0.5f,
         rotation,
         {"350", "360", "370"},
         2},
        {"RotateBy",
         [](Node* n) { n->setRotation(10.0f); },
         [] { return RotateBy::create(1.0f, 90.0f); },
         0.25f,
         rotation,
         {"10", "32.5", "55", "77.5", "100"},
         4},
        {"TintTo", none, [] { return TintTo::create(1.0f, 0, 100, 255); }, 0.5f, red, {"255", "127", "0"}, 2},
        {"TintBy stays within a byte",
         [](Node* n) { n->setColor(Color3B(100, 0, 0)); },
         [] { return TintBy::create(1.0f, 200, 0, 0); },
         0.5f,
         red,
         {"100", "200", "255"},
         2},
        // Two blinks over 1 s: hidden in the first half of each, then the original visibility.
        {"Blink",
         none,
         [] { return Blink::create(1.0f, 2); },
         0.125f,
         visible,
         {"hidden", "hidden", "hidden", "shown", "hidden", "hidden", "hidden", "shown", "shown"},
         8},
    };
    return table;
}

class ActionTimingTest : public ActionFixture {};

TEST_F(ActionTimingTest, TableOfActionsAndTimeSteps) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        Node* node = runningNode();
        node->setColor(Color3B(255, 255, 255));
        row.setUp(node);
        node->runAction(row.make());
        for (size_t i = 0; i < row.expected.size(); ++i) {
            frame(row.dt);
            EXPECT_EQ(row.read(node), row.expected[i]) << "after frame " << i + 1;
            EXPECT_EQ(node->getNumberOfRunningActions(), i < row.framesRunning ? 1u : 0u) << "after frame " << i + 1;
        }
        node->stopAllActions();
    }
}

// Every "by" action has a reverse that takes the node back; "to" actions have none.
TEST_F(ActionTimingTest, ReversesUndoTheirAction) {
    Node* node = runningNode();
    node->setPosition(5, 5);
    node->setScale(2.0f);
    node->setRotation(30.0f);
    node->setColor(Color3B(10, 20, 30));
    auto* there = Spawn::create(MoveBy::create(0.5f, Vec2(10, -20)), ScaleBy::create(0.5f, 4.0f),
                                RotateBy::create(0.5f, 90.0f), TintBy::create(0.5f, 40, 20, -10));
    node->runAction(Sequence::create(there, there->reverse()));
    for (int i = 0; i < 3; ++i) frame(0.5f);
    EXPECT_EQ(position(node), "5,5");
    EXPECT_EQ(scale(node), "2,2");
    EXPECT_EQ(rotation(node), "30");
    EXPECT_EQ(node->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    EXPECT_NE(dynamic_cast<FadeOut*>(FadeIn::create(1.0f)->reverse()), nullptr);
    EXPECT_EQ(MoveTo::create(1.0f, Vec2())->reverse(), nullptr);
    EXPECT_EQ(Sequence::create(MoveBy::create(1.0f, Vec2()), MoveTo::create(1.0f, Vec2()))->reverse(), nullptr);
    // A reversed sequence runs its parts backwards, each reversed.
    Node* other = runningNode();
    other->runAction(
        Sequence::create(Place::create(Vec2(1, 1)), MoveBy::create(0.5f, Vec2(8, 0)), Hide::create())->clone());
    auto* back = Sequence::create(Show::create(), MoveBy::create(0.5f, Vec2(0, 4)), Hide::create())->reverse();
    ASSERT_NE(back, nullptr);
    Node* third = runningNode();
    third->setVisible(false);
    third->runAction(back);
    frame(0.25f);
    EXPECT_TRUE(third->isVisible());  // the Hide reversed is a Show, first
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(position(third), "0,-4");
    EXPECT_FALSE(third->isVisible());  // the Show reversed, last
    EXPECT_EQ(position(other), "9,1");
}

// Moves running together add their deltas, whatever else moves the node meanwhile.
TEST_F(ActionTimingTest, MovesStack) {
    Node* node = runningNode();
    node->runAction(MoveBy::create(1.0f, Vec2(100, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 40)));
    node->runAction(MoveBy::create(1.0f, Vec2(20, 0)));
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(position(node), "60,20");
    node->setPosition(node->getPosition() + Vec2(1000, 0));
    frame(0.5f);
    EXPECT_EQ(position(node), "1120,40");
}

// Instant actions in repeats: every run does its work once, and a frame may hold several runs.
TEST_F(ActionTimingTest, RepeatedInstantActionsRunOncePerRun) {
    Node* node = runningNode();
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    frame(0.25f);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);

    int ticks = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { ++ticks; }), DelayTime::create(0.25f))));
    std::vector<int> seen;
    for (float dt : {0.5f, 0.5f, 0.5f, 0.25f}) {
        frame(dt);
        seen.push_back(ticks);
    }
    // A 0.25 s loop: once in the first frame (counted as 0), then twice per 0.5 s frame, once per 0.25 s.
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 5, 6}));

    int once = 0;
    node->stopAllActions();
    node->runAction(Spawn::create(CallFunc::create([&] { ++once; }), DelayTime::create(1.0f)));
    for (int i = 0; i < 6; ++i) frame(0.25f);
    EXPECT_EQ(once, 1);
}

// A derived timed action sees t from 0 to 1 and one start and one stop per run.
class Recorder : public ActionInterval {
public:
    Recorder(float duration, std::vector<std::string>* journal) : ActionInterval(duration), journal_(journal) {}
    Recorder* clone() const override { return autoreleased(new Recorder(getDuration(), journal_)); }
    Recorder* reverse() const override { return clone(); }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        journal_->push_back("start");
    }
    void stop() override {
        journal_->push_back("stop");
        ActionInterval::stop();
    }
    void update(float t) override { journal_->push_back(text(t)); }

private:
    std::vector<std::string>* journal_;
};

TEST_F(ActionTimingTest, DerivedActionsAndRepeatBoundaries) {
    std::vector<std::string> journal;
    Node* node = runningNode();
    node->runAction(autoreleased(new Recorder(1.0f, &journal)));
    for (int i = 0; i < 5; ++i) frame(0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "0", "0.25", "0.5", "0.75", "1", "stop"}));

    journal.clear();
    node->runAction(Repeat::create(autoreleased(new Recorder(0.5f, &journal)), 2));
    frame(0.75f);  // counts as 0
    frame(0.75f);  // crosses the first boundary
    frame(0.75f);  // past the end
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "0", "1", "stop", "start", "0.5", "1", "stop"}));

    journal.clear();
    node->runAction(Sequence::create(DelayTime::create(0.5f), autoreleased(new Recorder(0.5f, &journal))));
    frame(0.25f);
    node->stopAllActions();  // before the recorder ever ran: nothing to stop
    frame(0.25f);
    EXPECT_TRUE(journal.empty());
    node->runAction(Sequence::create(autoreleased(new Recorder(0.5f, &journal)), DelayTime::create(0.5f)));
    frame(0.25f);
    frame(0.25f);
    node->stopAllActions();
    EXPECT_EQ(journal, (std::vector<std::string>{"start", "0", "0.5", "stop"}));
}

}  // namespace
