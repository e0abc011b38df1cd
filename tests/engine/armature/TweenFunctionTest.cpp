/*
 * Checks engine::armatureTween, which maps a tween type number and a time t to an eased value,
 * against a table of known results. One test walks the table and compares both ends and three
 * inner points of each curve; the other passes numbers that must fall back to the straight line.
 * Types go in as plain int, so an enum value and a number outside the table take the same path.
 */
#include <gtest/gtest.h>

#include "engine/armature/AnimationData.h"
#include "engine/armature/TweenFunction.h"

namespace {

using engine::TweenType;

// One table row. The elastic and back rows leave the range 0 to 1, for example 1.087697 for
// BackEaseOut at 0.5, so the engine must not clamp its result.
struct Curve {
    TweenType type;
    float at[3];  // at t = 0.25, 0.5, 0.75
};

// Reference values of the textbook curves, computed apart from the engine (elastic period 0.3, back
// overshoot 1.70158).
const Curve kCurves[] = {
    {TweenType::Linear, {0.250000f, 0.500000f, 0.750000f}},
    {TweenType::SineEaseIn, {0.076120f, 0.292893f, 0.617317f}},
    {TweenType::SineEaseOut, {0.382683f, 0.707107f, 0.923880f}},
    {TweenType::SineEaseInOut, {0.146447f, 0.500000f, 0.853553f}},
    {TweenType::QuadEaseIn, {0.062500f, 0.250000f, 0.562500f}},
    {TweenType::QuadEaseOut, {0.437500f, 0.750000f, 0.937500f}},
    {TweenType::QuadEaseInOut, {0.125000f, 0.500000f, 0.875000f}},
    {TweenType::CubicEaseIn, {0.015625f, 0.125000f, 0.421875f}},
    {TweenType::CubicEaseOut, {0.578125f, 0.875000f, 0.984375f}},
    {TweenType::CubicEaseInOut, {0.062500f, 0.500000f, 0.937500f}},
    {TweenType::QuartEaseIn, {0.003906f, 0.062500f, 0.316406f}},
    {TweenType::QuartEaseOut, {0.683594f, 0.937500f, 0.996094f}},
    {TweenType::QuartEaseInOut, {0.031250f, 0.500000f, 0.968750f}},
    {TweenType::QuintEaseIn, {0.000977f, 0.031250f, 0.237305f}},
    {TweenType::QuintEaseOut, {0.762695f, 0.968750f, 0.999023f}},
    {TweenType::QuintEaseInOut, {0.015625f, 0.500000f, 0.984375f}},
    {TweenType::ExpoEaseIn, {0.005524f, 0.031250f, 0.176777f}},
    {TweenType::ExpoEaseOut, {0.823223f, 0.968750f, 0.994476f}},
    {TweenType::ExpoEaseInOut, {0.015625f, 0.500000f, 0.984375f}},
    {TweenType::CircEaseIn, {0.031754f, 0.133975f, 0.338562f}},
    {TweenType::CircEaseOut, {0.661438f, 0.866025f, 0.968246f}},
    {TweenType::CircEaseInOut, {0.066987f, 0.500000f, 0.933013f}},
    {TweenType::ElasticEaseIn, {-0.005524f, -0.015625f, 0.088388f}},
    {TweenType::ElasticEaseOut, {0.911612f, 1.015625f, 1.005524f}},
    {TweenType::ElasticEaseInOut, {-0.007813f, 0.500000f, 1.007812f}},
    {TweenType::BackEaseIn, {-0.064137f, -0.087698f, 0.182590f}},
    {TweenType::BackEaseOut, {0.817410f, 1.087697f, 1.064137f}},
    {TweenType::BackEaseInOut, {-0.099682f, 0.500000f, 1.099682f}},
    {TweenType::BounceEaseIn, {0.027344f, 0.234375f, 0.527344f}},
    {TweenType::BounceEaseOut, {0.472656f, 0.765625f, 0.972656f}},
    {TweenType::BounceEaseInOut, {0.117188f, 0.500000f, 0.882812f}},
};

// The ends are checked for each curve because an animation has to begin and finish exactly on its
// key values, whatever it does in between.
TEST(TweenFunctionTest, EveryCurveAtFixedPointsStartsAtZeroAndEndsAtOne) {
    const float points[3] = {0.25f, 0.5f, 0.75f};
    for (const Curve& curve : kCurves) {
        const int type = static_cast<int>(curve.type);
        // All curves share the same expectation lines, so the trace is what tells which type
        // failed.
        SCOPED_TRACE(type);
        EXPECT_NEAR(engine::armatureTween(type, 0.0f), 0.0f, 1e-6f);
        EXPECT_NEAR(engine::armatureTween(type, 1.0f), 1.0f, 1e-6f);
        // The table is rounded to six decimals, an error of up to 0.0000005. The tolerance leaves
        // room for that and for float rounding in the engine.
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(engine::armatureTween(type, points[i]), curve.at[i], 2e-6f);
    }
}

TEST(TweenFunctionTest, CustomAndUnknownTypesAreLinear) {
    // The table holds 31 curves, and 31 as a type number must still be linear. A curve added under
    // that number would break this line.
    for (int type : {-1, -7, 31, 10000}) EXPECT_FLOAT_EQ(engine::armatureTween(type, 0.3f), 0.3f) << type;
}

}  // namespace
