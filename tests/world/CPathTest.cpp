#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MapFixture.h"
#include "RandomMap.h"
#include "ReferencePathFinder.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "src/world/CPath.h"
#include "src/world/CurrentMap.h"

namespace {

struct Leg {
    float fx, fy, tx, ty;
    bool operator==(const Leg& o) const { return fx == o.fx && fy == o.fy && tx == o.tx && ty == o.ty; }
};

std::ostream& operator<<(std::ostream& os, const Leg& l) {
    return os << "(" << l.fx << "," << l.fy << ")->(" << l.tx << "," << l.ty << ")";
}

std::vector<Leg> Legs(const std::vector<CPath::PathUnit>& path) {
    std::vector<Leg> legs;
    for (const CPath::PathUnit& u : path) legs.push_back(Leg{u.from.x, u.from.y, u.to.x, u.to.y});
    return legs;
}

// The square obstacle (100,100)-(200,200) with points in that order, on a 10 x 10 map of 32-unit tiles.
const char* kSquare = R"([[100, 100], [200, 100], [200, 200], [100, 200]])";

std::string Map(const std::string& blocks, const std::string& dijk = "[]", int tiles = 10) {
    return R"({"size": [)" + std::to_string(tiles) + ", " + std::to_string(tiles) + R"(], "blocks": )" + blocks +
           R"(, "dijk": )" + dijk + "}";
}

TEST(CPath, StraightLineTakesTheNextSerial) {
    MapFixture f;
    f.Load(Map(std::string("[") + kSquare + "]"));
    CPath path;
    while (CPath::RequestIndexFactory() != 254) {}
    ASSERT_TRUE(path.CreateMovePath(fVector2(10, 10), fVector2(300, 20)));
    ASSERT_EQ(path.GetPath().size(), 1u);
    EXPECT_EQ(Legs(path.GetPath())[0], (Leg{10, 10, 300, 20}));
    EXPECT_EQ(path.GetConstPathUnit(0).serial, 255);
    ASSERT_TRUE(path.CreateMovePath(fVector2(10, 10), fVector2(20, 300)));
    EXPECT_EQ(path.GetConstPathUnit(0).serial, 0);
    EXPECT_TRUE(path.AddLinePath(fVector2(1, 1), fVector2(2, 2)));
    EXPECT_EQ(path.GetConstPathUnit(1).serial, 1);
    EXPECT_TRUE(path.ClearPath());
    EXPECT_TRUE(path.GetPath().empty());
}

TEST(CPath, TargetsThatNeedNoWalkOrCannotBeReached) {
    MapFixture f;
    f.Load(Map(std::string("[") + kSquare + "]"));
    CPath path;
    path.AddLinePath(fVector2(0, 0), fVector2(1, 1));
    EXPECT_FALSE(path.CreateMovePath(fVector2(10, 10), fVector2(150, 150)));  // inside the obstacle
    EXPECT_TRUE(path.GetPath().empty());
    EXPECT_EQ(path.GetDestination().x, 150.0f);
    EXPECT_FALSE(path.CreateMovePath(fVector2(10, 10), fVector2(10, 10)));  // already there
    EXPECT_TRUE(path.GetPath().empty());
    EXPECT_FALSE(path.CreateMovePath(fVector2(10, 10), fVector2(10.005f, 10)));
    EXPECT_TRUE(CPath::IsPointInUnreachRegion(fVector2(150, 150)));
    EXPECT_FALSE(CPath::IsPointInUnreachRegion(fVector2(250, 150)));
    f.map.LeaveScene();  // an empty zone grid finds no obstacle around any point
    EXPECT_FALSE(CPath::IsPointInUnreachRegion(fVector2(150, 150)));
}

TEST(CPath, NoMapOrAPictureMapFindsNothing) {
    MapFixture f;
    CurrentMap::Set(nullptr);
    CPath path;
    EXPECT_FALSE(path.CreateMovePath(fVector2(10, 10), fVector2(300, 20)));
    EXPECT_TRUE(path.GetPath().empty());
    EXPECT_FALSE(CPath::IsPointInUnreachRegion(fVector2(1, 1)));
    CurrentMap::Set(&f.map);
    MapTemplInfo picture = f.Template(7, MAP_KIND_PICTURE, "picture.png");
    f.map.Initial(&picture);
    EXPECT_FALSE(path.CreateMovePath(fVector2(10, 10), fVector2(300, 20)));
    EXPECT_FALSE(path.IsReachDes(fVector2(10, 10), -1));
    float x, y;
    int r, e;
    EXPECT_FALSE(CPath::GetMinCrossPos(fVector2(0, 0), fVector2(1, 1), -1, x, y, r, e));
}

TEST(CPath, WayPointsAllVisibleAndConnected) {
    MapFixture f;
    f.Load(Map(std::string("[") + kSquare + "]", "[[[50, 50], [50, 250]]]"));
    CPath path;
    ASSERT_TRUE(path.CreateMovePath(fVector2(150, 50), fVector2(150, 250)));
    EXPECT_EQ(Legs(path.GetPath()), (std::vector<Leg>{{150, 50, 50, 50}, {50, 50, 50, 250}, {50, 250, 150, 250}}));
    for (size_t i = 1; i < path.GetPath().size(); ++i)
        EXPECT_EQ(path.GetConstPathUnit(i).serial, (path.GetConstPathUnit(i - 1).serial + 1) % 256);
}

// Without way-points, or with one that nothing reaches, the walker goes around the square.
TEST(CPath, SquareObstacleIsWalkedAroundCornerByCorner) {
    const std::vector<Leg> around = {
        {150, 50, 150, 100}, {150, 100, 100, 100}, {100, 100, 100, 200}, {100, 200, 150, 250}};
    struct Case {
        const char* label;
        std::string map;
    } cases[] = {
        {"no way-points", Map(std::string("[") + kSquare + "]")},
        // The chain on the left is usable, but the node inside the ring is hidden from everything.
        {"one unreachable node",
         Map(std::string("[") + kSquare + R"(, [[260, 260], [320, 260], [320, 320], [260, 320]]])",
             "[[[50, 50], [50, 250]], [[290, 290]]]")},
    };
    for (const Case& c : cases) {
        MapFixture f;
        f.Load(c.map);
        CPath path;
        ASSERT_TRUE(path.CreateMovePath(fVector2(150, 50), fVector2(150, 250))) << c.label;
        EXPECT_EQ(Legs(path.GetPath()), around) << c.label;
        EXPECT_EQ(path.BuildDijkPath(fVector2(150, 50), fVector2(150, 250), -1), 0) << c.label;
    }
}

// A second obstacle overlapping the square's outline hides corners of the walk around it. Leaving a
// crossing, the walker turns back to the farther corner when the nearer one is hidden, gives up when
// both are (the legs walked so far stay in the path), and switches to walking around the other
// obstacle when the next corner is hidden behind it. The farther corner is left from a nudged start.
TEST(CPath, ASecondObstacleTurnsTheWalkerBackStopsItOrTakesItOver) {
    const float nudged = 150.0f + 50.0f * 0.0001f;
    struct Case {
        const char* label;
        std::string blocks;
        fVector2 start, target;
        bool found;
        std::vector<Leg> legs;
    } cases[] = {
        {"nearer corner hidden",
         std::string("[") + kSquare + R"(, [[110, 90], [120, 90], [120, 110], [110, 110]]])",
         {150, 50},
         {150, 250},
         true,
         {{150, 50, 150, 100}, {nudged, 100, 200, 100}, {200, 100, 200, 200}, {200, 200, 150, 250}}},
        {"both corners hidden",
         std::string("[") + kSquare +
             R"(, [[110, 90], [120, 90], [120, 110], [110, 110]], [[180, 90], [190, 90], [190, 110], [180, 110]]])",
         {150, 50},
         {150, 250},
         false,
         {{150, 50, 150, 100}}},
        {"next corner hidden",
         std::string("[") + kSquare + R"(, [[90, 140], [110, 140], [110, 160], [90, 160]]])",
         {120, 50},
         {120, 250},
         true,
         {{120, 50, 120, 100},
          {120, 100, 100, 100},
          {100, 100, 100, 140},
          {100, 140, 90, 140},
          {90, 140, 90, 160},
          {90, 160, 100, 190},
          {100, 190, 100, 200},
          {100, 200, 120, 250}}},
    };
    for (const Case& c : cases) {
        MapFixture f;
        f.Load(Map(c.blocks));
        CPath path;
        EXPECT_EQ(path.CreateMovePath(c.start, c.target), c.found) << c.label;
        EXPECT_EQ(Legs(path.GetPath()), c.legs) << c.label;
    }
}

TEST(CPath, TheDepthLimitLeavesAnEmptyPathAndTheNextSearchStartsAfresh) {
    // A 100-cornered disc between start and target: walking around it corner by corner takes more
    // than 22 calls.
    std::string disc = "[[";
    for (int k = 0; k < 100; ++k) {
        const double a = -3.14159265358979 / 2 + k * 2 * 3.14159265358979 / 100;
        disc += (k ? ", [" : "[") + std::to_string(static_cast<int>(500 + 300 * std::cos(a))) + ", " +
                std::to_string(static_cast<int>(500 + 300 * std::sin(a))) + "]";
    }
    disc += "], ";
    disc += R"([[1100, 100], [1200, 100], [1200, 200], [1100, 200]]])";
    MapFixture f;
    f.Load(Map(disc, "[]", 40));
    CPath path;
    EXPECT_FALSE(path.CreateMovePath(fVector2(510, 100), fVector2(510, 900)));
    EXPECT_TRUE(path.GetPath().empty());
    ReferencePathFinder reference(f.map);
    EXPECT_FALSE(reference.CreateMovePath(fVector2(510, 100), fVector2(510, 900)));
    EXPECT_TRUE(reference.GetPath().empty());
    // The square needs four calls of the detour: a search right after the failure finds its way.
    ASSERT_TRUE(path.CreateMovePath(fVector2(1150, 50), fVector2(1150, 250)));
    EXPECT_EQ(path.GetPath().size(), 4u);
}

TEST(CPath, PointInObstacleLooksTenZoneCellsAroundAndRaysEndAt6144) {
    MapFixture f;
    // A 1000-unit square: its outline lies more than ten 32-unit cells from its centre. A box that
    // straddles x = 6144 on a 6400-unit map. A triangle with a vertex at y = 3000.
    f.Load(R"({"size": [200, 200], "blocks": [
        [[100, 100], [1100, 100], [1100, 1100], [100, 1100]],
        [[6100, 100], [6300, 100], [6300, 200], [6100, 200]],
        [[3000, 2900], [3100, 3000], [3000, 3100]]]})");
    struct Case {
        const char* label;
        fVector2 p;
        bool inside;
    } cases[] = {
        {"centre of the large square, outline out of the window", {600, 600}, false},
        {"near the large square's left edge", {150, 600}, true},
        {"near its right edge", {1050, 600}, true},
        {"left of the straddling box: the ray to 6144 crosses its left edge", {6050, 150}, true},
        {"inside the straddling box, right of 6144: the leftward ray ends before its left edge", {6250, 150}, false},
        {"right of the straddling box: the leftward ray crosses only its right edge", {6350, 150}, true},
        {"at the height of the triangle's vertex: the vertex is not counted", {3050, 3000}, false},
        {"just below it", {3050, 2999}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CPath::IsPointInUnreachRegion(c.p), c.inside) << c.label;
        ReferencePathFinder reference(f.map);
        EXPECT_EQ(reference.IsPointInUnreachRegion(c.p), c.inside) << c.label;
    }
}

// Small random maps, every query compared leg for leg with the reference path finder. From seed 7 on
// the obstacles overlap, so the detour also meets corners hidden behind other obstacles.
TEST(CPath, MatchesTheReferencePathFinderFinderOnRandomMaps) {
    for (uint32_t seed = 1; seed <= 10; ++seed) {
        RandomMapShape shape;
        shape.seed = seed;
        shape.size = 1024;
        shape.obstacles = 30;
        shape.nodes = seed % 3 == 0 ? 0 : 25;
        shape.extraLinks = 4;
        shape.gap = seed <= 6 ? 12 : -50;
        RandomMap random(shape);
        MapFixture f;
        f.templ = f.Template(1, MAP_KIND_TILE_MAP, f.WriteFile("random.tmx", random.Tmx()));
        f.map.Initial(&f.templ);
        ASSERT_NE(f.map.GetTileMap(), nullptr);
        ReferencePathFinder reference(f.map);
        CPath path;
        for (const auto& q : random.Queries(150)) {
            const bool a = path.CreateMovePath(q.first, q.second);
            const bool b = reference.CreateMovePath(q.first, q.second);
            ASSERT_EQ(a, b) << "seed " << seed;
            ASSERT_EQ(Legs(path.GetPath()), Legs(reference.GetPath())) << "seed " << seed;
            EXPECT_EQ(CPath::IsPointInUnreachRegion(q.first), reference.IsPointInUnreachRegion(q.first));
        }
    }
}

}  // namespace
