#include <functional>
#include <vector>

#include "ActionFixture.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"

namespace {

using namespace engine;

class ActionEaseTest : public ActionFixture {};

// Known points of the curves: exact where the arithmetic is exact in single precision, within a few
// units in the last place where sines and powers come in.
TEST(EasingCurves, KnownPoints) {
    EXPECT_EQ(easing::rateIn(0.5f, 2.0f), 0.25f);
    EXPECT_EQ(easing::rateOut(0.25f, 2.0f), 0.5f);
    EXPECT_EQ(easing::rateInOut(0.25f, 2.0f), 0.125f);
    EXPECT_EQ(easing::rateInOut(0.75f, 2.0f), 0.875f);
    EXPECT_EQ(easing::exponentialIn(0.0f), 0.0f);
    EXPECT_EQ(easing::exponentialIn(0.5f), 0.03125f);
    EXPECT_EQ(easing::exponentialOut(0.5f), 0.96875f);
    EXPECT_EQ(easing::exponentialOut(1.0f), 1.0f);
    EXPECT_EQ(easing::exponentialInOut(0.25f), 0.015625f);
    EXPECT_EQ(easing::sineIn(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(easing::sineOut(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(easing::sineInOut(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(easing::sineIn(0.5f), 1.0f - 0.70710678f);
    EXPECT_FLOAT_EQ(easing::bounceOut(0.5f), 0.765625f);
    EXPECT_FLOAT_EQ(easing::bounceOut(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(easing::bounceIn(0.5f), 0.234375f);
    EXPECT_FLOAT_EQ(easing::bounceInOut(0.5f), 0.5f);
    EXPECT_EQ(easing::backIn(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(easing::backIn(0.5f), -0.0876975f);  // behind the start before going
    EXPECT_FLOAT_EQ(easing::backOut(0.5f), 1.0876975f);  // past the end before settling
    EXPECT_FLOAT_EQ(easing::backInOut(0.5f), 0.5f);
    EXPECT_EQ(easing::elasticIn(0.0f, 0.3f), 0.0f);
    EXPECT_EQ(easing::elasticOut(1.0f, 0.3f), 1.0f);
    // A quarter period in, the out curve's swing crosses the end value; the in-out one is halfway at 0.5.
    EXPECT_FLOAT_EQ(easing::elasticOut(0.075f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(easing::elasticInOut(0.5f, 0.3f), 0.5f);
}

// The decorators bend their inner action's progress and keep its duration; reverses mirror the curve.
TEST_F(ActionEaseTest, DecoratorsDriveTheInnerAction) {
    struct Row {
        std::function<ActionInterval*(ActionInterval*)> ease;
        std::vector<float> xs;  // after each 0.5 s frame of a 1 s move by 64
    };
    const std::vector<Row> rows = {
        {[](ActionInterval* a) { return EaseIn::create(a, 2.0f); }, {0, 16, 64}},
        {[](ActionInterval* a) { return EaseOut::create(a, 2.0f); }, {0, 64 * 0.70710677f, 64}},
        {[](ActionInterval* a) { return EaseInOut::create(a, 3.0f); }, {0, 32, 64}},
        {[](ActionInterval* a) { return EaseExponentialIn::create(a); }, {0, 2, 64}},
        {[](ActionInterval* a) { return EaseExponentialOut::create(a); }, {0, 62, 64}},
        {[](ActionInterval* a) { return EaseExponentialIn::create(a)->reverse(); }, {0, -62, -64}},
        {[](ActionInterval* a) { return EaseBounceOut::create(a); }, {0, 49, 64}},
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        Node* node = runningNode();
        ActionInterval* eased = rows[i].ease(MoveBy::create(1.0f, Vec2(64, 0)));
        ASSERT_NE(eased, nullptr);
        EXPECT_EQ(eased->getDuration(), 1.0f);
        node->runAction(eased);
        for (float x : rows[i].xs) {
            frame(0.5f);
            EXPECT_FLOAT_EQ(node->getPositionX(), x);
        }
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
}

// A back curve takes a sequence below 0; the sequence keeps its first part running.
TEST_F(ActionEaseTest, OvershootingCurvesInsideComposites) {
    Node* node = runningNode();
    node->runAction(
        EaseBackIn::create(Sequence::create(MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)))));
    frame(0.5f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100 * 2 * easing::backIn(0.5f));
    EXPECT_EQ(node->getPositionY(), 0.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
}

}  // namespace
