/*
 * Pins down the conventions of the 2D geometry types: the order in which transforms combine, what
 * an inverse gives, and whether a rectangle's edges belong to it.
 */
#include <gtest/gtest.h>

#include "engine/base/Geometry.h"

namespace {

using engine::AffineTransform;
using engine::Rect;
using engine::Vec2;

TEST(EngineGeometryTest, TransformsComposeInnerFirst) {
    AffineTransform scale = AffineTransform::make(2, 0, 0, 3, 0, 0);
    AffineTransform move = AffineTransform::make(1, 0, 0, 1, 10, 20);
    // The transform on the left acts first: (1, 1) scales to (2, 3) and moves to (12, 23). The
    // other way round it moves to (11, 21) and scales to (22, 63).
    Vec2 p = scale.then(move).apply(Vec2(1, 1));
    EXPECT_EQ(p, Vec2(12, 23));
    Vec2 q = move.then(scale).apply(Vec2(1, 1));
    EXPECT_EQ(q, Vec2(22, 63));
}

TEST(EngineGeometryTest, InverseUndoes) {
    AffineTransform t = AffineTransform::make(0, 2, -2, 0, 5, 7);  // 90 degrees, scale 2, moved
    Vec2 p = t.apply(Vec2(3, 4));
    Vec2 back = t.inverted().apply(p);
    EXPECT_FLOAT_EQ(back.x, 3);
    EXPECT_FLOAT_EQ(back.y, 4);
    // The determinant is 0 here, so no inverse exists and the identity comes back instead of a
    // division by zero.
    EXPECT_EQ(AffineTransform::make(0, 0, 0, 0, 1, 1).inverted(), AffineTransform::identity());
}

TEST(EngineGeometryTest, RectContainsAndBox) {
    Rect r(0, 0, 10, 5);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 5)));
    EXPECT_FALSE(r.containsPoint(Vec2(10.5f, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(9, 4, 3, 3)));
    EXPECT_FALSE(r.intersectsRect(Rect(11, 0, 3, 3)));
    // This quarter turn maps (x, y) to (-y, x), so the far corner (10, 5) lands on (-5, 10). The
    // result is the upright box around the turned corners.
    Rect box = AffineTransform::make(0, 1, -1, 0, 0, 0).apply(r);
    EXPECT_EQ(box, Rect(-5, 0, 5, 10));
    EXPECT_FLOAT_EQ(r.getMidX(), 5);
    EXPECT_FLOAT_EQ(r.getMidY(), 2.5f);
}

}  // namespace
