/*
 * Checks the geometry under path finding with small worked cases: region outlines, zone id lists,
 * segment crossings and the request counter. A shared helper builds axis-aligned boxes, and tables
 * of cases pin down what counts as a crossing at corners, shared edges and parallel lines. The
 * closing test draws random outlines and holds the segment-against-region check to the reference
 * finder's answer. Everything here works on plain values, without loading a map.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ReferencePathFinder.h"
#include "src/world/CPath.h"
#include "src/world/CRegion.h"
#include "src/world/PCZone.h"

namespace {

// The corner order fixes the edge numbers: edge i runs from point i to point i + 1, so edge 0 lies
// on y0, edge 1 on x1, edge 2 on y1 and edge 3 closes the outline on x0. The nearest-crossing test
// relies on these numbers.
CRegion square(float x0, float y0, float x1, float y1) {
    CRegion r;
    r.AddPoint(fVector2(x0, y0));
    r.AddPoint(fVector2(x1, y0));
    r.AddPoint(fVector2(x1, y1));
    r.AddPoint(fVector2(x0, y1));
    return r;
}

TEST(CRegion, PointsWrapAroundAndCopyByValue) {
    CRegion empty;
    EXPECT_EQ(empty.GetId(), -1);
    EXPECT_EQ(empty.GetRegionLevel(), 0);
    EXPECT_EQ(empty.GetPoint(0), nullptr);

    CRegion r = square(1, 2, 3, 4);
    EXPECT_EQ(r.GetPointCount(), 4);
    EXPECT_EQ(r.GetPoint(4)->x, 1.0f);  // the closing edge ends on the first point
    EXPECT_EQ(r.GetPoint(4)->y, 2.0f);
    // Index 6 on four points wraps to 6 - 4 = 2, the corner (3, 4).
    EXPECT_EQ(r.GetPoint(6)->x, 3.0f);
    CRegion copy = r;
    // Growing the original after the copy shows that neither the points nor the bounds are shared:
    // the largest x becomes 9 in r and stays 3 in the copy.
    r.AddPoint(fVector2(9, 9));
    EXPECT_EQ(copy.GetPointCount(), 4);
    EXPECT_EQ(r.GetPointCount(), 5);
    EXPECT_EQ(r.GetMaxX(), 9.0f);
    EXPECT_EQ(copy.GetMaxX(), 3.0f);
}

TEST(PCZone, KeepsEachIdOnceInOrder) {
    PCZone zone;
    // The second 4 and the second 2 are dropped, and the rest stay in the order of first arrival,
    // not sorted.
    for (int id : {4, 2, 4, 7, 2}) zone.AddRegion(id);
    EXPECT_EQ(zone.GetRegions(), (std::vector<int>{4, 2, 7}));
    zone.Initial();
    EXPECT_TRUE(zone.GetRegions().empty());
}

TEST(CPathGeometry, SegmentCrossing) {
    struct Case {
        fVector2 p1, p2, q1, q2;
        bool cross;
    } cases[] = {
        {{0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {{0, 0}, {10, 0}, {5, 0}, {15, 0}, false},    // collinear horizontal, overlapping
        {{0, 0}, {0, 10}, {0, 5}, {0, 15}, false},    // collinear vertical
        {{0, 5}, {20, 5}, {10, 5}, {10, 10}, false},  // lower end lies on the segment: boxes only touch
        {{0, 5}, {20, 5}, {10, 0}, {10, 10}, true},
        {{0, 0}, {10, 10}, {5, 5}, {10, 0}, true},   // an end point on the other segment
        {{0, 0}, {4, 4}, {5, 5}, {10, 0}, false},    // boxes touch at a corner only
        {{0, 0}, {10, 10}, {6, 0}, {10, 3}, false},  // boxes overlap, no straddle
    };
    // In the last case the boxes share x 6 to 10 and y 0 to 3, but the cross products of (10, 10)
    // with (6, 0) and (10, 3) are -60 and -70. Equal signs put both ends on one side of the line,
    // so there is no crossing.
    for (const Case& c : cases) {
        EXPECT_EQ(CPath::CheckCross(c.p1, c.p2, c.q1, c.q2), c.cross)
            << c.p1.x << "," << c.p1.y << " " << c.p2.x << "," << c.p2.y << " / " << c.q1.x << "," << c.q1.y << " "
            << c.q2.x << "," << c.q2.y;
    }
}

TEST(CPathGeometry, PointEqualityAndVectorHelpers) {
    EXPECT_TRUE(CPath::fvEuqual(fVector2(3, 4), fVector2(3, 4)));
    // The closest float above 1 is about 1.2e-7 away, far more than the tolerance, so near 1 the
    // comparison amounts to exact equality.
    EXPECT_FALSE(CPath::fvEuqual(fVector2(1, 4), fVector2(1.0000001f, 4)));
    EXPECT_TRUE(CPath::fvEuqual(fVector2(0, 0), fVector2(1e-11f, 0)));  // below the epsilon after widening
    // Together with the line above, this places the tolerance between 1e-11 and 2e-10.
    EXPECT_FALSE(CPath::fvEuqual(fVector2(0, 0), fVector2(0, 2e-10f)));
    const fVector2 d = CPath::fvSub(fVector2(5, 7), fVector2(2, 3));
    EXPECT_EQ(d.x, 3.0f);
    EXPECT_EQ(d.y, 4.0f);
    // This is the cross product, 1 * 4 - 2 * 3 = -2; a dot product would give 11.
    EXPECT_EQ(CPath::fvMulti(fVector2(1, 2), fVector2(3, 4)), -2.0f);
}

TEST(CPathGeometry, SegmentAgainstRegionSkipsSharedCorners) {
    const CRegion r = square(10, 10, 20, 20);
    // The walk at y = 15 cuts the left and right edges away from any corner, while the next one
    // stays at x = 5 or less and passes the box.
    EXPECT_TRUE(CPath::CheckCross(fVector2(0, 15), fVector2(30, 15), &r));
    EXPECT_FALSE(CPath::CheckCross(fVector2(0, 0), fVector2(5, 30), &r));
    // From one corner to the opposite one: the edges at both corners are skipped.
    EXPECT_FALSE(CPath::CheckCross(fVector2(10, 10), fVector2(20, 20), &r));
    // From a corner outwards through nothing.
    EXPECT_FALSE(CPath::CheckCross(fVector2(10, 10), fVector2(0, 0), &r));
    // A null region and a region without points both count as not crossed, so callers need no
    // check of their own.
    EXPECT_FALSE(CPath::CheckCross(fVector2(0, 15), fVector2(30, 15), nullptr));
    CRegion none;
    EXPECT_FALSE(CPath::CheckCross(fVector2(0, 15), fVector2(30, 15), &none));
}

TEST(CPathGeometry, LineCrossingPoints) {
    struct Case {
        const char* label;
        fVector2 a, b, c, d;
        bool found;
        float x, y;
    } cases[] = {
        {"vertical walk into a horizontal wall", {5, 0}, {5, 10}, {0, 5}, {10, 5}, true, 5, 5},
        {"horizontal walk into a vertical wall", {0, 5}, {10, 5}, {5, 0}, {5, 10}, true, 5, 5},
        {"diagonals", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true, 5, 5},
        {"both vertical on one line: b inside c-d", {0, 0}, {0, 10}, {0, 5}, {0, 20}, true, 0, 10},
        {"both vertical, apart", {0, 0}, {0, 10}, {1, 0}, {1, 10}, false, 0, 0},
        {"parallel", {0, 0}, {10, 10}, {0, 1}, {10, 11}, false, 0, 0},
        {"one line, a inside c-d", {2, 2}, {20, 20}, {0, 0}, {10, 10}, true, 2, 2},
        {"lines meet beyond the segments", {0, 0}, {10, 10}, {0, 30}, {30, 0}, false, 0, 0},
        {"vertical misses the wall's span", {5, 0}, {5, 4}, {0, 5}, {10, 5}, false, 0, 0},
    };
    // The table's x and y mean nothing in rows without a crossing, so the outputs are compared
    // only after a hit. In the row where the lines meet beyond the segments, y = x and x + y = 30
    // meet at (15, 15), past the walk's end at (10, 10).
    for (const Case& c : cases) {
        float x = -1, y = -1;
        ASSERT_EQ(CPath::CheckLineCross(c.a, c.b, c.c, c.d, x, y), c.found) << c.label;
        if (c.found) {
            EXPECT_FLOAT_EQ(x, c.x) << c.label;
            EXPECT_FLOAT_EQ(y, c.y) << c.label;
        }
    }
}

TEST(CPathGeometry, NearestCrossingWithARegion) {
    const CRegion r = square(10, 10, 20, 20);
    float x = 0, y = 0, dist = 0;
    int edge = -1;
    // The walk also cuts the top edge at y = 20, but the answer is the crossing nearest to the
    // start, 10 units away.
    ASSERT_TRUE(CPath::CheckCross(fVector2(15, 0), fVector2(15, 30), &r, x, y, dist, edge));
    EXPECT_EQ(edge, 0);  // the bottom edge, from point 0 to point 1
    EXPECT_FLOAT_EQ(y, 10.0f);
    EXPECT_FLOAT_EQ(dist, 10.0f);
    // Walking the other way, the right edge at distance 10 wins over the left edge at distance 20,
    // which shows that nearness is measured from the first point given.
    ASSERT_TRUE(CPath::CheckCross(fVector2(30, 15), fVector2(0, 15), &r, x, y, dist, edge));
    EXPECT_EQ(edge, 1);
    EXPECT_FLOAT_EQ(x, 20.0f);

    // A crossing 10000 units or more from the start is not found.
    const CRegion far = square(10005, -10, 10010, 10);
    EXPECT_FALSE(CPath::CheckCross(fVector2(0, 0), fVector2(20000, 0), &far, x, y, dist, edge));
    const CRegion near = square(9990, -10, 10010, 10);
    EXPECT_TRUE(CPath::CheckCross(fVector2(0, 0), fVector2(20000, 0), &near, x, y, dist, edge));
    EXPECT_FLOAT_EQ(x, 9990.0f);
}

TEST(CPathSerial, CountsUpAndWrapsAfter255) {
    // The counter is shared by the whole process, so the test starts from whatever value it holds.
    // The 600 steps cover more than two rounds of 256 values and meet the wrap at least twice.
    const int first = CPath::RequestIndexFactory();
    int previous = first;
    for (int i = 0; i < 600; ++i) {
        const int next = CPath::RequestIndexFactory();
        EXPECT_EQ(next, previous == 255 ? 0 : previous + 1);
        previous = next;
    }
}

// The box prefilter of the segment-against-region test rejects exactly what the edge tests reject:
// small integer coordinates make segments that touch boxes, share corners and run along edges.
TEST(CPathGeometry, RegionPrefilterAgreesWithThePlainEdgeScan) {
    // A fixed non-zero seed makes the trials repeat from run to run, so a reported trial number
    // can be reproduced. Zero would not work, because shifts and xors keep it at zero.
    uint32_t state = 2463534242u;
    const auto next = [&](int range) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state % static_cast<uint32_t>(range));
    };
    int crossings = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        CRegion region;
        // Gives 2 to 6 points, so outlines that only run back and forth along one line are covered
        // as well.
        const int points = 2 + static_cast<int>(next(5));
        for (int i = 0; i < points; ++i) region.AddPoint(fVector2(next(9), next(9)));
        // The ends range from -1 to 9 around corners in 0 to 8, so segments start outside, on and
        // inside the outlines.
        const fVector2 a(next(11) - 1, next(11) - 1), b(next(11) - 1, next(11) - 1);
        const bool fast = CPath::CheckCross(a, b, &region);
        ASSERT_EQ(fast, ReferencePathFinder::CheckCross(a, b, &region)) << trial;
        crossings += fast ? 1 : 0;
    }
    // Agreement would prove little if nearly all trials gave the same answer, so both outcomes
    // must occur at least about a thousand times.
    EXPECT_GT(crossings, 1000);
    EXPECT_LT(crossings, 19000);
}

}  // namespace
