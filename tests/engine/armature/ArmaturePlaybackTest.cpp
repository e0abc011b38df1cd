/*
 * Plays a small in-memory armature through fixed time steps and checks bone positions, displays,
 * depth order and callbacks after each step. The rig goes into the ArmatureDataManager singleton
 * first, since Armature::create looks its data up there by name; after that, update(dt) alone
 * moves time forward. Expected numbers rest on 60 frames per second, so 0.25 s is 15 frames, and
 * on a key frame's x being added to the bone's own x. The singletons are destroyed around the
 * tests, so data registered by one does not reach the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/AnimationNotify.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/Bone.h"
#include "engine/armature/Skin.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"

namespace {

using engine::Armature;
using engine::Bone;
using engine::FrameData;
using engine::MovementEventType;

// The x is an offset from the bone's rest position, not a place in the armature: with the root
// resting at 10, a key of 5 puts it at 15.
FrameData key(int frameID, float x, int displayIndex = 0, const std::string& event = std::string(), int z = 0) {
    FrameData frame;
    frame.frameID = frameID;
    frame.x = x;
    frame.displayIndex = displayIndex;
    frame.event = event;
    frame.zOrder = z;
    return frame;
}

// Sets skewY alone, which turns the bone's x axis. The tests read that angle back as the cosine
// and sine in the a and b terms of the transform.
FrameData turn(int frameID, float skewY) {
    FrameData frame;
    frame.frameID = frameID;
    frame.skewY = skewY;
    return frame;
}

// With durationTween equal to duration, a pass lasts as many frames as the keys span. A tween
// length given to play replaces it, as the 120-frame case shows.
engine::MovementData movement(const std::string& name, int duration, bool loop) {
    engine::MovementData data;
    data.name = name;
    data.duration = duration;
    data.durationTween = duration;
    data.loop = loop;
    return data;
}

// "rig": a root bone at (10, 0) with two pictures and a child bone 5 above it. Movements (key frames
// every 30 frames, so quarter and half seconds land on whole frames):
//   move   (60 frames, once):  root x 0 -> 10 -> 0, display 0 -> 1 -> 0, events "begin" and "mid", depth 5
//                              from frame 30; child turns 0 -> 1 radian
//   cycle  (60 frames, loops): root x 0 -> 60, event "tick" at 0; the child has no key frames (hidden)
//   still  (1 frame)
//   lag    (60 frames, loops, twice as fast): like cycle, event "a", the root lagging a quarter behind
void registerRig() {
    auto armature = std::make_shared<engine::ArmatureData>();
    armature->name = "rig";
    armature->dataVersion = 1.6f;
    engine::BoneData root;
    root.name = "root";
    root.x = 10.0f;
    root.displays.resize(2);
    root.displays[0].displayName = "a.png";
    root.displays[1].displayName = "b.png";
    engine::BoneData child;
    child.name = "child";
    child.parentName = "root";
    child.y = 5.0f;
    child.zOrder = 1;
    child.displays.resize(1);
    child.displays[0].displayName = "c.png";
    // The child first: parents need not come first in the data.
    armature->bones = {child, root};

    // The animation is registered under the armature's own name, because Armature::create is given
    // only that one name.
    auto animation = std::make_shared<engine::AnimationData>();
    animation->name = "rig";
    engine::MovementData move = movement("move", 60, false);
    // The middle key changes x, display, event and depth together, so one step to frame 30 shows
    // all four. The last key keeps depth 5 but has no event, so reaching the end adds no frame
    // event.
    move.bones.push_back(
        {"root", 0.0f, {key(0, 0.0f, 0, "begin"), key(30, 10.0f, 1, "mid", 5), key(60, 0.0f, 0, "", 5)}});
    // One radian over the whole movement makes the child's angle equal to the fraction of the
    // pass: frame 15 of 60 gives 0.25.
    move.bones.push_back({"child", 0.0f, {turn(0, 0.0f), turn(60, 1.0f)}});
    engine::MovementData cycle = movement("cycle", 60, true);
    cycle.bones.push_back({"root", 0.0f, {key(0, 0.0f, 0, "tick"), key(60, 60.0f)}});
    // A one-frame movement has no span to interpolate over. Its single key puts the root at 10 + 3
    // = 13.
    engine::MovementData still = movement("still", 1, false);
    still.bones.push_back({"root", 0.0f, {key(0, 3.0f)}});
    engine::MovementData lag = movement("lag", 60, true);
    lag.scale = 2.0f;
    // The delay is a fraction of the pass: 0.25 of 60 frames keeps the root 15 frames behind the
    // movement.
    lag.bones.push_back({"root", 0.25f, {key(0, 0.0f, 0, "a"), key(60, 60.0f)}});
    animation->movements = {move, cycle, still, lag};

    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    manager->addArmatureData("rig", armature);
    manager->addAnimationData("rig", animation);
}

// Records events as text: "start:move", "complete:move", "loop:cycle", "frame:root:mid", and what the
// notify hears: "stop:0", "stop:1", "event:mid".
class Recorder : public engine::ArmatureEventListener, public engine::AnimationNotify {
public:
    // Cleared by step before each update, so it holds one update's events. The list below is not
    // cleared there and grows over a whole test.
    std::vector<std::string> events;
    std::vector<std::string> notified;

    // Any type other than Start or Complete is recorded as a loop, so a new enum value would show
    // up here as "loop:".
    void onMovementEvent(Armature*, MovementEventType type, const std::string& name) override {
        const char* kind = type == MovementEventType::Start      ? "start:"
                           : type == MovementEventType::Complete ? "complete:"
                                                                 : "loop:";
        events.push_back(kind + name);
    }
    void onFrameEvent(Bone* bone, const std::string& name, int) override {
        events.push_back("frame:" + bone->getName() + ":" + name);
    }
    void SetAnimNotifyStop(bool stopped) override { notified.push_back(stopped ? "stop:1" : "stop:0"); }
    void NotifyAnimEvent(const std::string& name) override { notified.push_back("event:" + name); }
};

// Gives each test a fresh rig with one recorder attached as both event listener and notify. The
// two are set through separate calls and fill separate lists, so a test can check either alone.
class ArmaturePlaybackTest : public ::testing::Test {
protected:
    // The manager is emptied before the rig is registered, which drops whatever an earlier test
    // left in the singleton. The ASSERT lines leave only this method, also when a test body calls
    // it directly.
    void SetUp() override {
        engine::ArmatureDataManager::destroyInstance();
        registerRig();
        armature = Armature::create("rig");
        ASSERT_NE(armature, nullptr);
        // Holds the armature beyond the autorelease pool. Without this, clearing the pool in
        // TearDown would leave the later release working on a freed object.
        armature->retain();
        armature->getAnimation()->setEventListener(&recorder);
        armature->setAnimNotify(&recorder);
        root = armature->getBone("root");
        child = armature->getBone("child");
        ASSERT_NE(root, nullptr);
        ASSERT_NE(child, nullptr);
    }
    // The pool is cleared while the fixture still holds its own reference; release then gives that
    // one up. The root and child pointers must not be used after this.
    void TearDown() override {
        engine::AutoreleasePool::getCurrent().clear();
        armature->release();
        engine::ArmatureDataManager::destroyInstance();
    }
    // Returns a copy of the events of this one update, in the order they arrived. Callers that
    // only want to move time forward ignore the result.
    std::vector<std::string> step(float dt) {
        recorder.events.clear();
        armature->update(dt);
        return recorder.events;
    }

    Armature* armature = nullptr;
    // Borrowed from the armature, and looked up again in SetUp whenever a new armature is made.
    Bone* root = nullptr;
    Bone* child = nullptr;
    Recorder recorder;
};

using Events = std::vector<std::string>;

// One update and the state expected right after it. Steps build on each other, so changing one dt
// shifts the expected values of the steps that follow in the same case.
struct Step {
    float dt;
    // Rest position plus key offset. In "move" at frame 15, the key x is halfway from 0 to 10, so
    // this is 10 + 5 = 15.
    float rootX;  // the root bone's x in the armature
    int rootDisplay;
    int childDisplay;  // -1: hidden (the movement has no key frames for it), at rest
    float childTurn;   // the child's x axis angle (radians)
    Events events;
};

// A row of arguments for play, plus the settings made before it, with the steps to follow.
struct Case {
    const char* label;
    const char* movement;
    // Multiplies the frames covered: at 2, a step of 0.25 s covers 30 frames and already reaches
    // the "mid" key.
    float speed;
    // Length of a pass in frames, or -1 for the movement's own. At 120, a step of 0.25 s is 15/120
    // of the pass, so key frame 7.5: x is 2.5 and the root stands at 12.5.
    int durationTween;
    // -1 keeps the movement's own setting, 1 forces looping and 0 forbids it. A single-frame
    // movement completes even when 1 is passed.
    int loop;
    // Fractions of the movement to play. The window is spread over the full pass time, not cut out
    // of it: with 0.5 to 1, a quarter of the pass covers 7.5 of the 30 frames and lands on frame
    // 37.5, where x is 7.5 and the root at 17.5.
    float windowStart, windowEnd;
    // Bends time over the whole pass before the keys are looked up. With 4, a quarter of the pass
    // becomes 0.25 * 0.25 = 0.0625, which is frame 3.75: x is 1.25 and the root at 11.25. With
    // 10000 the expected values stay linear.
    int easing;
    std::vector<Step> steps;
};

// Events are listed in firing order: the movement's start or loop comes before the frame events of
// the same update. A key at the very start of the window fires with the start, so a window from
// 0.5 reports "mid" and not "begin". On a loop, the pose wraps at once: "move" forced to loop
// reaches frame 60 and shows frame 0, with the child's turn back at 0 instead of 1. The last step
// of "once" checks that completion is reported a single time and the final pose is held.
const Case kCases[] = {
    {"once",
     "move",
     1.0f,
     -1,
     -1,
     0.0f,
     1.0f,
     10000,
     {{0.25f, 15.0f, 0, 0, 0.25f, {"start:move", "frame:root:begin"}},
      {0.25f, 20.0f, 1, 0, 0.5f, {"frame:root:mid"}},
      {0.25f, 15.0f, 1, 0, 0.75f, {}},
      {0.25f, 10.0f, 0, 0, 1.0f, {"complete:move"}},
      {0.25f, 10.0f, 0, 0, 1.0f, {}}}},
    {"twice as fast",
     "move",
     2.0f,
     -1,
     -1,
     0.0f,
     1.0f,
     10000,
     {{0.25f, 20.0f, 1, 0, 0.5f, {"start:move", "frame:root:begin", "frame:root:mid"}},
      {0.25f, 10.0f, 0, 0, 1.0f, {"complete:move"}}}},
    {"stretched to 120 frames",
     "move",
     1.0f,
     120,
     -1,
     0.0f,
     1.0f,
     10000,
     {{0.25f, 12.5f, 0, 0, 0.125f, {"start:move", "frame:root:begin"}},
      {0.75f, 20.0f, 1, 0, 0.5f, {"frame:root:mid"}}}},
    {"forced to loop",
     "move",
     1.0f,
     -1,
     1,
     0.0f,
     1.0f,
     10000,
     {{0.75f, 15.0f, 1, 0, 0.75f, {"start:move", "frame:root:begin", "frame:root:mid"}},
      {0.25f, 10.0f, 0, 0, 0.0f, {"loop:move", "frame:root:begin"}},
      {0.5f, 20.0f, 1, 0, 0.5f, {"frame:root:mid"}}}},
    {"window from the middle",
     "move",
     1.0f,
     -1,
     -1,
     0.5f,
     1.0f,
     10000,
     {{0.25f, 17.5f, 1, 0, 0.625f, {"start:move", "frame:root:mid"}},
      {0.25f, 15.0f, 1, 0, 0.75f, {}},
      {0.5f, 10.0f, 0, 0, 1.0f, {"complete:move"}}}},
    {"window looping",
     "cycle",
     1.0f,
     -1,
     -1,
     0.0f,
     0.5f,
     10000,
     {{0.5f, 25.0f, 0, -1, 0.0f, {"start:cycle", "frame:root:tick"}},
      {0.5f, 10.0f, 0, -1, 0.0f, {"loop:cycle", "frame:root:tick"}}}},
    {"quadratic over the pass",
     "move",
     1.0f,
     -1,
     -1,
     0.0f,
     1.0f,
     4,
     {{0.25f, 11.25f, 0, 0, 0.0625f, {"start:move", "frame:root:begin"}}}},
    {"own loop",
     "cycle",
     1.0f,
     -1,
     -1,
     0.0f,
     1.0f,
     10000,
     {{0.5f, 40.0f, 0, -1, 0.0f, {"start:cycle", "frame:root:tick"}},
      {0.5f, 10.0f, 0, -1, 0.0f, {"loop:cycle", "frame:root:tick"}},
      {0.25f, 25.0f, 0, -1, 0.0f, {}}}},
    {"single frame",
     "still",
     1.0f,
     -1,
     1,
     0.0f,
     1.0f,
     10000,
     {{0.25f, 13.0f, 0, -1, 0.0f, {"start:still", "complete:still"}}, {0.25f, 13.0f, 0, -1, 0.0f, {}}}},
};

TEST_F(ArmaturePlaybackTest, MovementsStepByStep) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.label);
        // googletest has already run SetUp once for this test, so each row first tears that state
        // down. This keeps window, speed and pose from leaking into the next row, and the last
        // SetUp is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        engine::ArmatureAnimation* animation = armature->getAnimation();
        animation->setStartFramePercent(c.windowStart);
        animation->setEndFramePercent(c.windowEnd);
        animation->setSpeedScale(c.speed);
        animation->play(c.movement, 0, c.durationTween, c.loop, c.easing);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            SCOPED_TRACE(i);
            // This check also advances the armature, so it has to come before the ones that read
            // the pose.
            EXPECT_EQ(step(s.dt), s.events);
            EXPECT_NEAR(root->getBoneTransform().tx, s.rootX, 1e-4f);
            EXPECT_EQ(root->getDisplayIndex(), s.rootDisplay);
            EXPECT_EQ(child->getDisplayIndex(), s.childDisplay);
            const engine::AffineTransform& t = child->getBoneTransform();
            // For a pure rotation, a and b are the cosine and sine of the angle. Checking both
            // also fixes the direction of the turn, which the cosine alone would not.
            EXPECT_NEAR(t.a, std::cos(s.childTurn), 1e-5f);
            EXPECT_NEAR(t.b, std::sin(s.childTurn), 1e-5f);
            // The child hangs 5 above the root, wherever the root goes.
            EXPECT_NEAR(t.tx, s.rootX, 1e-4f);
            EXPECT_NEAR(t.ty, 5.0f, 1e-5f);
        }
    }
}

// Five steps of 0.25 s run past the end of "move", yet "stop:1" arrives once. Five steps of 0.5 s
// make 2.5 passes of "cycle": ticks at 0, 1 and 2 seconds, and no stop at either loop end.
TEST_F(ArmaturePlaybackTest, NotifyHearsStartStopAndFrameEventsButNoLoopEnds) {
    armature->getAnimation()->play("move");
    for (int i = 0; i < 5; ++i) armature->update(0.25f);
    EXPECT_EQ(recorder.notified, (Events{"stop:0", "event:begin", "event:mid", "stop:1"}));
    recorder.notified.clear();
    armature->getAnimation()->play("cycle");
    for (int i = 0; i < 5; ++i) armature->update(0.5f);
    EXPECT_EQ(recorder.notified, (Events{"stop:0", "event:tick", "event:tick", "event:tick"}));
}

TEST_F(ArmaturePlaybackTest, ALaggingBoneWrapsRoundAndTheMovementScaleSpeedsItUp) {
    // With a blend length of 0 the pose is set inside play, so the lagging root can be checked
    // before any update. Its position 0 - 0.25 wraps to 0.75 of the pass.
    armature->getAnimation()->play("lag", 0);
    EXPECT_NEAR(root->getBoneTransform().tx, 55.0f, 1e-4f);  // a quarter behind the start: frame 45
    // 0.125 s at twice the speed: 15 frames, the root passes the end and its frame 0 with "a".
    EXPECT_EQ(step(0.125f), (Events{"start:lag", "frame:root:a"}));
    EXPECT_NEAR(root->getBoneTransform().tx, 10.0f, 1e-4f);
    EXPECT_EQ(step(0.125f), Events{});
    EXPECT_NEAR(root->getBoneTransform().tx, 25.0f, 1e-4f);
    // 45 frames: the movement ends and starts over 15 frames in; its root, a quarter behind, passes its
    // frame 0 again.
    EXPECT_EQ(step(0.375f), (Events{"loop:lag", "frame:root:a"}));
    EXPECT_NEAR(root->getBoneTransform().tx, 10.0f, 1e-4f);
}

TEST_F(ArmaturePlaybackTest, BlendsIntoTheNextMovementBeforeItStarts) {
    engine::ArmatureAnimation* animation = armature->getAnimation();
    animation->play("move", 0);
    step(0.5f);  // root x 10 at frame 30
    // Blends over 30 frames, which is 0.5 s. During the blend no events fire, and the start event
    // waits until it is over; the new movement's own time also begins only then.
    animation->play("cycle", 30);
    EXPECT_EQ(step(0.25f), Events{});
    EXPECT_NEAR(root->getBoneTransform().tx, 15.0f, 1e-4f);  // halfway from 10 back to the cycle's 0
    EXPECT_EQ(step(0.25f), (Events{"start:cycle", "frame:root:tick"}));
    EXPECT_NEAR(root->getBoneTransform().tx, 10.0f, 1e-4f);
    EXPECT_EQ(step(0.25f), Events{});
    EXPECT_NEAR(root->getBoneTransform().tx, 25.0f, 1e-4f);
}

TEST_F(ArmaturePlaybackTest, PauseResumeStopAndPlayByIndex) {
    engine::ArmatureAnimation* animation = armature->getAnimation();
    // Indexes follow the order of the animation's movement list, so 0 is "move" and 1 is "cycle".
    animation->playWithIndex(0, 0);
    EXPECT_EQ(animation->getCurrentMovementID(), "move");
    step(0.25f);
    animation->pause();
    // A full second passes while paused, and none of it is caught up later: after resume, 0.25 s
    // leads from frame 15 to frame 30.
    EXPECT_EQ(step(1.0f), Events{});
    EXPECT_NEAR(root->getBoneTransform().tx, 15.0f, 1e-4f);
    animation->resume();
    EXPECT_EQ(step(0.25f), Events{"frame:root:mid"});
    animation->stop();
    EXPECT_EQ(step(1.0f), Events{});
    // Stopping keeps the pose reached but does not count as completion, and no completion event is
    // sent.
    EXPECT_FALSE(animation->isComplete());
    EXPECT_NEAR(root->getBoneTransform().tx, 20.0f, 1e-4f);
    animation->playWithIndex(1, 0);
    EXPECT_EQ(animation->getCurrentMovementID(), "cycle");
    animation->playWithIndex(4);  // no such movement: nothing changes
    animation->play("missing");
    EXPECT_EQ(animation->getCurrentMovementID(), "cycle");
}

TEST_F(ArmaturePlaybackTest, OwnValuesComeFromTheMovement) {
    engine::ArmatureAnimation* animation = armature->getAnimation();
    animation->play("move", -1, -1, -1, 10000);
    EXPECT_FALSE(animation->isLooping());
    EXPECT_FLOAT_EQ(animation->getPassFrames(), 60.0f);
    animation->play("cycle", -1, -1, -1, 10000);
    EXPECT_TRUE(animation->isLooping());
    // Explicit values win over the movement's own: loop 0 turns off the looping that "cycle" has
    // by default.
    animation->play("cycle", -1, 2 * 30, 0, 10000);
    EXPECT_FALSE(animation->isLooping());
    animation->setStartFramePercent(1.25f);  // taken modulo 1
    animation->setEndFramePercent(0.1f);     // raised to the start
    EXPECT_FLOAT_EQ(animation->getStartFramePercent(), 0.25f);
    EXPECT_FLOAT_EQ(animation->getEndFramePercent(), 0.25f);
    animation->setStartFramePercent(0.0f);
    animation->setEndFramePercent(3.0f);  // capped at 1
    EXPECT_FLOAT_EQ(animation->getEndFramePercent(), 1.0f);
}

TEST_F(ArmaturePlaybackTest, KeyFrameDepthReordersBonesUnlessStopped) {
    const std::vector<engine::Node*>& order = armature->getChildren();
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], root);  // depth 0 before the child's 1
    // At frame 30 the key raises the root's depth to 5, above the child's, so the root moves from
    // first to last among the children.
    armature->getAnimation()->play("move", 0);
    step(0.5f);
    EXPECT_EQ(root->getZOrder(), 5);
    EXPECT_EQ(armature->getChildren()[1], root);

    // Cuts the bone off from key frame depth, while setZOrder still works. Replaying "move" past
    // the depth 5 key then leaves -3 and 7 as set by hand.
    child->noUpdateZOrder();
    child->setZOrder(7);
    root->noUpdateZOrder();
    root->setZOrder(-3);
    armature->getAnimation()->play("move", 0);
    step(0.5f);
    EXPECT_EQ(root->getZOrder(), -3);
    EXPECT_EQ(child->getZOrder(), 7);
    EXPECT_EQ(armature->getChildren()[0], root);
}

TEST_F(ArmaturePlaybackTest, BonesIgnoringMovementDataKeepTheirDisplay) {
    engine::Node* layer = engine::Node::create();
    // Puts a plain node in slot 0, so that visibility can be checked on the displayed node itself
    // as well as through the index.
    child->addDisplay(layer, 0);
    child->changeDisplayWithIndex(0, true);
    child->setIgnoreMovementBoneData(true);
    // Without the ignore flag, a bone that has no key frames in the movement is hidden and its
    // index becomes -1.
    armature->getAnimation()->play("cycle", 0);  // no key frames for the child
    step(0.25f);
    EXPECT_EQ(child->getDisplayIndex(), 0);
    EXPECT_TRUE(layer->isVisible());
    root->setIgnoreMovementBoneData(true);
    armature->getAnimation()->play("move", 0);
    step(0.5f);
    EXPECT_EQ(root->getDisplayIndex(), 0);                   // the key frame's display 1 is not taken
    EXPECT_NEAR(root->getBoneTransform().tx, 20.0f, 1e-4f);  // but the bone still moves
}

TEST_F(ArmaturePlaybackTest, ListenerMayPlayAnotherMovementOnCompletion) {
    // Starts the next movement from inside the completion callback, while update is still running.
    // The rest of that update must leave the newly chosen movement in place.
    struct Chain : engine::ArmatureEventListener {
        std::vector<std::string> heard;
        void onMovementEvent(Armature* armature, MovementEventType type, const std::string& name) override {
            heard.push_back(name);
            if (type == MovementEventType::Complete && name == "move") armature->getAnimation()->play("cycle", 0);
        }
        void onFrameEvent(Bone*, const std::string&, int) override {}
    } chain;
    armature->getAnimation()->setEventListener(&chain);
    armature->getAnimation()->play("move", 0);
    armature->update(1.0f);
    EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), "cycle");
    armature->update(0.25f);
    // Kinds are not recorded: the two "move" entries are its start and its completion, both from
    // the single one-second update. "cycle" starts in the following one.
    EXPECT_EQ(chain.heard, (std::vector<std::string>{"move", "move", "cycle"}));
}

// A missing name gives null, whereas an armature that contains itself is still created, with only
// the nested copy left out. It also needs no animation data, since none is registered for it here.
TEST(ArmatureCreateTest, UnknownNamesAndSelfNestingGiveNull) {
    engine::ArmatureDataManager::destroyInstance();
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    auto nested = std::make_shared<engine::ArmatureData>();
    nested->name = "doll";
    engine::BoneData bone;
    bone.name = "inner";
    engine::DisplayData display;
    display.displayType = static_cast<int>(engine::DisplayType::Armature);
    display.displayName = "doll";
    bone.displays.push_back(display);
    nested->bones.push_back(bone);
    engine::ArmatureDataManager::getInstance()->addArmatureData("doll", nested);
    Armature* doll = Armature::create("doll");
    ASSERT_NE(doll, nullptr);
    // The bone shows an empty node instead of the doll inside itself.
    EXPECT_EQ(doll->getBone("inner")->getChildArmature(), nullptr);
    engine::AutoreleasePool::getCurrent().clear();
    engine::ArmatureDataManager::destroyInstance();
}

TEST(ArmatureCreateTest, TheHueNamesTheFramesOfItsSkins) {
    engine::ArmatureDataManager::destroyInstance();
    registerRig();
    engine::Texture2D* texture = engine::Texture2D::createWithImage(engine::Image(2, 2, engine::Color4B(1, 2, 3, 255)));
    // Only the frame name with the hue suffix is put in the cache, so the plain armature finds
    // nothing for the same skin.
    engine::SpriteFrameCache::getInstance()->addSpriteFrame(
        engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 2, 2)), "a.pngH40");
    Armature* plain = Armature::create("rig");
    Armature* shifted = Armature::create("rig", 40);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(plain->skinFrameName("a.png"), "a.png");
    // Only the last extension is exchanged for .png, so the folder and the inner dot survive. A
    // name without an extension gets .png added before any hue suffix, and an empty name stays
    // empty.
    EXPECT_EQ(plain->skinFrameName("parts/arm.old.jpg"), "parts/arm.old.png");
    EXPECT_EQ(shifted->skinFrameName("a.png"), "a.pngH40");
    EXPECT_EQ(shifted->skinFrameName("noext"), "noext.pngH40");
    EXPECT_EQ(shifted->skinFrameName(""), "");
    auto* plainSkin = dynamic_cast<engine::Skin*>(plain->getBone("root")->getDisplay(0));
    auto* shiftedSkin = dynamic_cast<engine::Skin*>(shifted->getBone("root")->getDisplay(0));
    ASSERT_NE(plainSkin, nullptr);
    ASSERT_NE(shiftedSkin, nullptr);
    EXPECT_TRUE(plainSkin->isEmpty());  // no plain frame "a.png" in the cache
    EXPECT_FALSE(shiftedSkin->isEmpty());
    EXPECT_EQ(shifted->getHue(), 40);
    engine::AutoreleasePool::getCurrent().clear();
    // The frame cache is a singleton too; without this the added frame would still be there for
    // later tests.
    engine::SpriteFrameCache::destroyInstance();
    engine::ArmatureDataManager::destroyInstance();
}

// The hue given to the holder is passed down to the armature on its bone, and the child can be
// reached from its bone and the bone from the child.
TEST(ArmatureCreateTest, ChildArmaturesHangOnBonesAndMoveWithTheirParent) {
    engine::ArmatureDataManager::destroyInstance();
    registerRig();
    auto holder = std::make_shared<engine::ArmatureData>();
    holder->name = "holder";
    engine::BoneData hand;
    hand.name = "hand";
    hand.x = 100.0f;
    engine::DisplayData shown;
    shown.displayType = static_cast<int>(engine::DisplayType::Armature);
    shown.displayName = "rig";
    hand.displays.push_back(shown);
    holder->bones.push_back(hand);
    engine::ArmatureDataManager::getInstance()->addArmatureData("holder", holder);
    Armature* armature = Armature::create("holder", 7);
    ASSERT_NE(armature, nullptr);
    Bone* bone = armature->getBone("hand");
    Armature* child = bone->getChildArmature();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->getArmatureName(), "rig");
    EXPECT_EQ(child->getParentBone(), bone);
    EXPECT_EQ(child->getHue(), 7);
    child->getAnimation()->play("cycle", 0);
    armature->update(0.5f);  // the holder updates the armatures on its bones
    // Measured inside the child armature: 10 at rest plus 30 at frame 30. The hand's own 100 is
    // not part of it.
    EXPECT_NEAR(child->getBone("root")->getBoneTransform().tx, 40.0f, 1e-4f);
    // Index -1 shows no display, so the bone no longer reports a child armature.
    bone->changeDisplayWithIndex(-1, false);
    EXPECT_EQ(bone->getChildArmature(), nullptr);
    engine::AutoreleasePool::getCurrent().clear();
    engine::ArmatureDataManager::destroyInstance();
}

}  // namespace
