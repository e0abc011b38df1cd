/*
 * Loads small maps and checks what MapInfo makes of them: obstacle regions and the zone grid that
 * lists them, the way-point graph, the marker layers and the preload cache. Most tests write a map
 * file, wrap its path in a template, call Initial and then query the map. Initial replaces what
 * the map before it left behind, so several tests call it repeatedly on one fixture to see that
 * old data goes. The closing tests read the table that templates come from.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <utility>
#include <vector>

#include "MapFixture.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/nodes/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "src/world/CPath.h"
#include "src/world/MapInfo.h"

namespace {

using Cells = std::set<std::pair<int, int>>;

// Turns the zone lists round: instead of the regions in a zone, it gathers the (column, row) pairs
// of the zones that list the region. The set makes the order of visits irrelevant.
Cells CellsOf(const MapInfo& map, int id) {
    Cells cells;
    for (int c = 0; c < map.GetZoneColumns(); ++c)
        for (int r = 0; r < map.GetZoneRows(); ++r)
            for (int listed : map.GetZone(c, r)->GetRegions())
                if (listed == id) cells.insert({c, r});
    return cells;
}

TEST(MapInfoRegions, BlocksBecomeRegionsInTheUpwardFrame) {
    MapFixture f;
    f.Load(R"({"size": [10, 8], "tile": [32, 32],
               "blocks": [[[64, 64], [128, 64], [128, 128]], {"at": [5, 5]}, [[200, 20], [220, 20], [210, 40]]]})");
    const std::vector<CRegion>& regions = f.map.GetRegions();
    ASSERT_EQ(regions.size(), 3u);
    // A region's id equals its index in the list, which is why the object without points still
    // takes a place.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(regions[i].GetId(), i);
    ASSERT_EQ(regions[0].GetPointCount(), 3);
    EXPECT_EQ(regions[0].GetPoint(1)->x, 128.0f);
    EXPECT_EQ(regions[0].GetPoint(2)->y, 128.0f);
    EXPECT_EQ(regions[1].GetPointCount(), 0);  // no points, but it keeps its id
    EXPECT_EQ(regions[2].GetPoint(2)->x, 210.0f);
    EXPECT_EQ(regions[2].GetPoint(2)->y, 40.0f);
    EXPECT_EQ(f.map.GetZoneColumns(), 10);
    EXPECT_EQ(f.map.GetZoneRows(), 8);
    EXPECT_EQ(f.map.GetTileWidth(), 32.0f);
    // Registration follows edges, and a region without points has none.
    EXPECT_TRUE(CellsOf(f.map, 1).empty());
    // With 32-unit tiles, x from 200 to 220 stays in column 6, while y from 20 to 40 passes 32 and
    // so touches rows 0 and 1.
    EXPECT_EQ(CellsOf(f.map, 2), (Cells{{6, 0}, {6, 1}}));
}

TEST(MapInfoRegions, ZoneRegistrationFollowsEdges) {
    MapFixture f;
    // Region 0: a two-point outline from the middle of cell (2,2) to the middle of cell (5,4).
    // Region 1: a thin box whose long edges lie in row 6, from column 1 to column 8.
    f.Load(R"({"size": [12, 10], "tile": [32, 32],
               "blocks": [[[80, 80], [176, 144]], [[40, 200], [270, 200], [270, 210], [40, 210]]]})");
    // The line rises 2 for every 3 across. It enters column 3 at y = 90.7, still in row 2, reaches
    // row 3 at x = 104, column 4 at y = 112, row 4 at x = 152 and column 5 at y = 133.3. Cells it
    // does not pass through, such as (2, 3), must not list the region.
    EXPECT_EQ(CellsOf(f.map, 0), (Cells{{2, 2}, {3, 2}, {3, 3}, {4, 3}, {4, 4}, {5, 4}}));
    Cells row6;
    // Both long edges, y = 200 and y = 210, fall in row 6, and x from 40 to 270 spans columns 1 to
    // 8.
    for (int c = 1; c <= 8; ++c) row6.insert({c, 6});
    EXPECT_EQ(CellsOf(f.map, 1), row6);
    // Leaving the scene empties the zone lists but keeps the zones themselves, so the lookup below
    // still finds an object.
    f.map.LeaveScene();
    EXPECT_TRUE(CellsOf(f.map, 0).empty());
    EXPECT_TRUE(f.map.GetZone(2, 2)->GetRegions().empty());
}

TEST(MapInfoRegions, NoBlocksLeavesEverythingEmpty) {
    MapFixture f;
    f.Load(R"({"size": [4, 4], "dijk": [[[1, 1], [2, 2]]]})");
    EXPECT_TRUE(f.map.GetRegions().empty());
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_TRUE(f.map.GetZone(c, r)->GetRegions().empty());
    // Columns and rows run from 0 to 3 here; an index past either end gives null and is not
    // clamped to the nearest zone.
    EXPECT_EQ(f.map.GetZone(4, 0), nullptr);
    EXPECT_EQ(f.map.GetZone(0, -1), nullptr);
}

TEST(MapInfoDijk, ChainsShareEndPointsAndStopAtAnObjectWithoutPoints) {
    MapFixture f;
    f.Load(R"({"size": [10, 10], "dijk": [
        [[10, 10], [40, 50], [40, 90]],
        [[100, 90], [40, 90]],
        {"at": [5, 5]},
        [[200, 200], [210, 210]]]})");
    const std::vector<fVector2>& nodes = f.map.GetDijkNodes();
    ASSERT_EQ(nodes.size(), 4u);  // the shared (40, 90) once; nothing after the object without points
    EXPECT_EQ(nodes[2].x, 40.0f);
    EXPECT_EQ(nodes[2].y, 90.0f);
    EXPECT_EQ(nodes[3].x, 100.0f);
    // Four nodes give a 6 x 6 matrix. Node i of the list uses row and column i + 1, and the first
    // and last rows are spare slots that have no links after loading.
    ASSERT_EQ(f.map.GetDijkMatrix().size(), 36u);
    // The weight is 900 + 1600 = 2500, with no square root taken, so the sum of two weights is not
    // a squared distance.
    EXPECT_EQ(f.map.GetDijkWeight(1, 2), 30.0f * 30 + 40 * 40);  // squared lengths
    EXPECT_EQ(f.map.GetDijkWeight(2, 1), 2500.0f);
    EXPECT_EQ(f.map.GetDijkWeight(2, 3), 1600.0f);
    EXPECT_EQ(f.map.GetDijkWeight(3, 4), 3600.0f);  // the second chain joins at the shared node
    // FLT_MAX stands for "no link" and the diagonal holds 0.
    EXPECT_EQ(f.map.GetDijkWeight(1, 3), FLT_MAX);  // the chain is not closed
    EXPECT_EQ(f.map.GetDijkWeight(0, 5), FLT_MAX);
    EXPECT_EQ(f.map.GetDijkWeight(4, 4), 0.0f);
    // The scratch list has one entry per matrix row, the two spare slots included.
    EXPECT_EQ(f.map.GetDistanceScratch().size(), 6u);
}

// A graph keeps an (N+2) x (N+2) matrix: a chain of more than 4096 nodes is taken for damage.
TEST(MapInfoDijk, AGraphBeyondTheNodeLimitIsDroppedWithALogLine) {
    // Tries the last size that is accepted and the first that is refused.
    for (int count : {4096, 4097}) {
        std::string points;
        // Gives "0,0 1,0 2,0" and so on: neighbours are one unit apart, so each link weighs 1.
        for (int i = 0; i < count; ++i) points += (i ? " " : "") + std::to_string(i) + ",0";
        MapFixture f;
        f.templ = f.Template(1, MAP_KIND_TILE_MAP,
                             f.WriteFile("long.tmx", R"(<map width="4" height="4" tilewidth="32" tileheight="32">
            <objectgroup name="dijk"><object x="0" y="64"><polyline points=")" +
                                                         points + R"("/></object></objectgroup></map>)"));
        // The recorder has to exist before Initial runs, because the line is logged during
        // loading.
        engine::LogRecorder logs;
        f.map.Initial(&f.templ);
        if (count == 4096) {
            EXPECT_EQ(f.map.GetDijkNodes().size(), 4096u);
            EXPECT_EQ(f.map.GetDijkWeight(1, 2), 1.0f);
        } else {
            // The whole graph goes, not just the node above the limit; a map cut short would leave
            // way-points that lead nowhere.
            EXPECT_TRUE(f.map.GetDijkNodes().empty());
            EXPECT_TRUE(f.map.GetDijkMatrix().empty());
            EXPECT_TRUE(logs.contains("4097 way-point nodes"));
        }
    }
}

TEST(MapInfoMarkers, MarkerLayersAreHiddenAndLookedUpFromTheBottomRow) {
    MapFixture f;
    f.Load(R"({"size": [4, 3], "tile": [32, 16], "layers": ["ground"],
               "shadow": [[0, 0], [3, 2]], "limit": [[1, 1]], "effects": [[2, 1, 7], [3, 1, 9]]})");
    engine::TMXTiledMap* tiles = f.map.GetTileMap();
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ(f.map.GetMapRoot(), tiles);
    EXPECT_TRUE(tiles->getLayer("ground")->isVisible());
    for (const char* name : {"shadow", "effects", "limit"}) EXPECT_FALSE(tiles->getLayer(name)->isVisible()) << name;

    // The row read is the truncation of (rows - y / tile height - 1), counted from the top: a point
    // inside a tile row below the top one reads the row above it; y = 0 reads the bottom row.
    struct Case {
        float x, y;
        bool shadow;
    } cases[] = {
        {1, 0, true},       {31.9f, 0, true}, {1, 1, false},    {100, 20, true},
        {100, 47.9f, true}, {100, 16, false}, {128, 40, false},  // the column equal to the column count is outside
        {100, 48, false},                                        // above the top row
        {-0.5f, 0, true},                                        // truncation toward zero keeps column 0
        {-40, 0, false},
    };
    // There are 3 rows of height 16. For y = 20 the sum is 3 - 1.25 - 1 = 0.75, cut to row 0, the
    // top row that holds the marker at column 3. For y = 1 it is 1.94, cut to the middle row, so
    // the bottom marker is missed. For y = 48 it is -1, which is outside.
    for (const Case& c : cases) EXPECT_EQ(f.map.GetShadow(c.x, c.y), c.shadow) << c.x << "," << c.y;
    // The limit marker follows the same row rule: y = 5 gives 1.69 and reads the middle row, where
    // the marker is, while y = 20 reads the top row.
    EXPECT_TRUE(f.map.IsReachArea(40, 5, 0));
    EXPECT_FALSE(f.map.IsReachArea(40, 20, 0));

    std::vector<std::pair<int, std::string>> played;
    // The player callback only records its arguments, so the test sees which tags were asked for
    // and in what order.
    f.map.SetSceneAnimatePlayer([&](int tag, const char* movement) { played.emplace_back(tag, movement); });
    EXPECT_TRUE(f.map.IsShowFlash(70, 5));
    EXPECT_TRUE(f.map.IsShowFlash(100, 5));
    EXPECT_FALSE(f.map.IsShowFlash(10, 5));
    // The tags are the third numbers of the effect cells, 7 at column 2 and 9 at column 3. The
    // miss at column 0 must not call the player.
    EXPECT_EQ(played, (std::vector<std::pair<int, std::string>>{{7, "play"}, {9, "play"}}));
}

TEST(MapInfoMarkers, ATileWithoutAnIdPropertyShowsNothing) {
    MapFixture f;
    // The shadow tile (global id 1) has no properties; reuse it in the effects layer.
    const std::string tmx = f.WriteFile("plain.tmx", R"(<map width="2" height="1" tilewidth="10" tileheight="10">
        <tileset firstgid="1" name="t"><tile id="1"><properties><property name="other" value="3"/></properties></tile></tileset>
        <layer name="effects"><data encoding="csv">1,2</data></layer></map>)");
    // Both cells of the effects layer are filled: global id 1 has no properties, and global id 2,
    // which is local tile 1, has a property with another name. Neither may start an animation.
    f.templ = f.Template(1, MAP_KIND_TILE_MAP, tmx);
    f.map.Initial(&f.templ);
    int calls = 0;
    f.map.SetSceneAnimatePlayer([&](int, const char*) { ++calls; });
    EXPECT_FALSE(f.map.IsShowFlash(5, 5));
    EXPECT_FALSE(f.map.IsShowFlash(15, 5));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(f.map.GetShadow(5, 5));  // no shadow layer
}

TEST(MapInfoLoading, ValidPositionsAndMissingMaps) {
    MapFixture f;
    EXPECT_TRUE(f.map.IsValidPosition(fVector2(-5, 1e9f)));  // no tile map: everything is valid
    f.Load(R"({"size": [4, 3], "tile": [32, 16]})");
    EXPECT_TRUE(f.map.IsValidPosition(fVector2(0, 0)));
    // The map measures 4 * 32 by 3 * 16, and its far border still counts as inside.
    EXPECT_TRUE(f.map.IsValidPosition(fVector2(128, 48)));
    EXPECT_FALSE(f.map.IsValidPosition(fVector2(128.01f, 48)));
    EXPECT_FALSE(f.map.IsValidPosition(fVector2(-0.01f, 1)));

    MapTemplInfo missing = f.Template(2, MAP_KIND_TILE_MAP, "no/such/map.tmx");
    // A failed load does not fall back to the earlier map: root, tile map and zone grid are all
    // gone, yet the new template is remembered.
    f.map.Initial(&missing);
    EXPECT_EQ(f.map.GetMapRoot(), nullptr);
    EXPECT_EQ(f.map.GetTileMap(), nullptr);
    EXPECT_EQ(f.map.GetZoneColumns(), 0);
    EXPECT_EQ(f.map.GetTemplate(), &missing);
    MapTemplInfo odd = f.Template(3, 9, "whatever");
    f.map.Initial(&odd);
    EXPECT_EQ(f.map.GetMapRoot(), nullptr);
    // A null template is ignored completely, so the template set before it stays.
    f.map.Initial(nullptr);  // nothing happens
    EXPECT_EQ(f.map.GetTemplate(), &odd);
}

TEST(MapInfoLoading, AMapBeyondTheZoneGridLimitIsRefusedWithALogLine) {
    MapFixture f;
    engine::LogRecorder log;
    // A few bytes of header that ask for 2048 x 2048 one-pixel tiles and hold nothing else.
    const std::string huge = f.WriteFile(
        "huge.tmx", R"(<map orientation="orthogonal" width="2048" height="2048" tilewidth="1" tileheight="1"/>)");
    MapTemplInfo hostile = f.Template(4, 3, huge);
    // The header asks for 4194304 cells, sixteen times the limit. The check has to come from the
    // declared size, since the file holds no layer data that could run out first.
    f.map.Initial(&hostile);
    EXPECT_EQ(f.map.GetMapRoot(), nullptr);
    EXPECT_EQ(f.map.GetTileMap(), nullptr);
    EXPECT_EQ(f.map.GetZoneColumns(), 0);
    EXPECT_TRUE(log.contains("exceed the zone grid"));

    // At the limit the map loads.
    const std::string edge = f.WriteFile(
        "edge.tmx", R"(<map orientation="orthogonal" width="512" height="512" tilewidth="1" tileheight="1"/>)");
    MapTemplInfo largest = f.Template(5, 3, edge);
    f.map.Initial(&largest);
    EXPECT_NE(f.map.GetTileMap(), nullptr);
    // 512 * 512 = 262144 cells is exactly the limit, so the limit itself is still allowed.
    EXPECT_EQ(f.map.GetZoneColumns() * f.map.GetZoneRows(), static_cast<int>(MapInfo::kMaxZoneCells));
}

TEST(MapInfoLoading, SceneFileMapsFindTheirTileMapByTheRootTag) {
    MapFixture f;
    const std::string tmx = f.BuildTmx(R"({"size": [6, 6], "blocks": [[[10, 10], [50, 10], [50, 50]]]})");
    // The root and its second child share tag 4, and that child carries the tile map. The child
    // with tag 2 and the Armature component in front of the TileMap one must be passed over. The
    // template's id is 5, so it cannot be what the lookup matches.
    const std::string scene = f.WriteFile("town.json", R"({"root": {"tag": 4, "children": [
        {"tag": 2},
        {"tag": 4, "position": [0, 0], "components": [{"type": "Armature", "file": "x"}, {"type": "TileMap", "file": ")" +
                                                           tmx + R"("}]}]}})");
    MapTemplInfo t = f.Template(5, MAP_KIND_SCENE_FILE, scene);
    f.map.Initial(&t);
    ASSERT_NE(f.map.GetMapRoot(), nullptr);
    EXPECT_EQ(f.map.GetMapRoot()->getTag(), 4);
    ASSERT_NE(f.map.GetTileMap(), nullptr);
    EXPECT_EQ(f.map.GetRegions().size(), 1u);
    EXPECT_EQ(f.map.GetZoneColumns(), 6);

    // No child has the root's tag here and none carries a tile map, so the regions of the scene
    // before it must be cleared.
    const std::string noMap = f.WriteFile("empty.json", R"({"root": {"tag": 4, "children": [{"tag": 3}]}})");
    MapTemplInfo t2 = f.Template(6, MAP_KIND_SCENE_FILE, noMap);
    f.map.Initial(&t2);
    EXPECT_NE(f.map.GetMapRoot(), nullptr);  // the root stays, without a tile map
    EXPECT_EQ(f.map.GetTileMap(), nullptr);
    EXPECT_TRUE(f.map.GetRegions().empty());
}

// A picture map on the director's view: frame size, optional design resolution (0 x 0 for none).
struct PictureScreen {
    const char* what;
    float frameWidth, frameHeight;
    float designWidth, designHeight;
    // Follows the window: the design resolution where one is set, otherwise the frame.
    engine::Vec2 position;  // half the window
    // Follows the frame and not the window: the first two screens differ only in window size and
    // share one scale.
    float scale;
};

TEST(MapInfoLoading, APictureMapIsOneCentredSpriteWithoutObstacles) {
    const PictureScreen screens[] = {
        {"1280 x 800 frame", 1280, 800, 0, 0, engine::Vec2(640, 400), 1.0416666f},
        {"1280 x 800 frame, smaller window", 1280, 800, 960, 640, engine::Vec2(480, 320), 1.0416666f},
        {"1280 x 720 frame", 1280, 720, 0, 0, engine::Vec2(640, 360), 1.0f},
        {"800 x 1280 frame", 800, 1280, 0, 0, engine::Vec2(400, 640), 1.0f},
        {"1920 x 1080 frame, 1280 x 800 window", 1920, 1080, 1280, 800, engine::Vec2(640, 400), 1.0f},
        {"no view", 0, 0, 0, 0, engine::Vec2(0, 0), 1.0f},
    };
    for (const PictureScreen& screen : screens) {
        SCOPED_TRACE(screen.what);
        MapFixture f;
        // The last screen has no frame, so no view is created and the sprite is expected at the
        // origin at scale 1.
        if (screen.frameWidth > 0) {
            engine::GLView* view = engine::GLView::createWithFrameSize(screen.frameWidth, screen.frameHeight);
            if (screen.designWidth > 0)
                view->setDesignResolutionSize(screen.designWidth, screen.designHeight,
                                              engine::ResolutionPolicy::ShowAll);
            engine::Director::getInstance()->setOpenGLView(view);
        }
        // A tile map with an obstacle first, so the picture map has to drop it.
        f.Load(R"({"size": [4, 4], "shadow": [[0, 0]], "blocks": [[[1, 1], [60, 1], [60, 60]]]})");
        ASSERT_TRUE(CPath::IsPointInUnreachRegion(fVector2(50, 20)));
        // Clearing the pool drops references that are still waiting for release. Only then does
        // the count checked after Initial say something about the map's own hold on the root.
        engine::AutoreleasePool::getCurrent().clear();
        engine::Node* tiles = f.map.GetMapRoot();
        // Keeps the old root alive past the switch, so its count can be read; 1 means that only
        // this reference is left.
        tiles->retain();
        engine::Image image(6, 4, engine::Color4B(10, 20, 30, 255));
        // The empty write makes the pictures folder and yields the full path; the PNG then
        // replaces the empty file.
        const std::string file = f.WriteFile("pictures/hall.png", "");
        ASSERT_TRUE(image.savePNG(file));
        MapTemplInfo hall = f.Template(8, MAP_KIND_PICTURE, file);
        f.map.PreLoadMap(&hall, false);
        EXPECT_EQ(f.map.TryGetPreLoadMap(8), nullptr);  // pictures are never preloaded

        f.map.Initial(&hall);
        EXPECT_EQ(tiles->getReferenceCount(), 1u);  // the old root was let go
        tiles->release();
        const auto* root = dynamic_cast<engine::Sprite*>(f.map.GetMapRoot());
        ASSERT_NE(root, nullptr);
        const engine::PixelView pixels = root->getTexture()->getPixels();
        ASSERT_NE(pixels.rgba, nullptr);
        // Comparing every byte shows that the sprite carries this picture and not a blank one of
        // the same size.
        EXPECT_EQ(std::vector<unsigned char>(pixels.rgba, pixels.rgba + image.getData().size()), image.getData());
        EXPECT_EQ(root->getContentSize(), engine::Size(6, 4));
        EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
        EXPECT_EQ(root->getPosition(), screen.position);
        EXPECT_EQ(root->getScaleX(), screen.scale);
        EXPECT_EQ(root->getScaleY(), screen.scale);
        EXPECT_EQ(f.map.GetMapKind(), MAP_KIND_PICTURE);
        EXPECT_EQ(f.map.GetTileMap(), nullptr);
        EXPECT_TRUE(f.map.GetRegions().empty());
        EXPECT_TRUE(f.map.GetDijkNodes().empty());
        EXPECT_EQ(f.map.GetZoneColumns(), 0);
        EXPECT_EQ(f.map.GetZone(0, 0), nullptr);
        EXPECT_FALSE(f.map.GetShadow(1, 0));
        EXPECT_TRUE(f.map.IsValidPosition(fVector2(-5, 1e6f)));

        // Nothing on a picture map is an obstacle, and nothing can be walked to.
        EXPECT_FALSE(CPath::IsPointInUnreachRegion(fVector2(50, 20)));
        CPath path;
        // A leg is added first, so the empty list below shows that a failed search also clears the
        // earlier path.
        path.AddLinePath(fVector2(0, 0), fVector2(1, 1));
        EXPECT_FALSE(path.CreateMovePath(fVector2(10, 10), fVector2(30, 10)));
        EXPECT_TRUE(path.GetPath().empty());
        EXPECT_FALSE(path.IsReachDes(fVector2(10, 10), -1));

        // A missing picture leaves the map without a root.
        MapTemplInfo lost = f.Template(9, MAP_KIND_PICTURE, f.Folder() + "/pictures/lost.png");
        f.map.Initial(&lost);
        EXPECT_EQ(f.map.GetMapRoot(), nullptr);
    }
}

TEST(MapInfoPreload, ThreePreloadsWithoutKeepLeaveTheLast) {
    MapFixture f;
    const std::string tmx = f.BuildTmx(R"({"size": [2, 2]})");
    // All three templates name the same file, so the cache has to tell its entries apart by
    // template id.
    MapTemplInfo t1 = f.Template(1, MAP_KIND_TILE_MAP, tmx), t2 = f.Template(2, MAP_KIND_TILE_MAP, tmx),
                 t3 = f.Template(3, MAP_KIND_TILE_MAP, tmx);
    // No map is current yet, so nothing is protected: each preload without keep pushes out the one
    // before it.
    f.map.PreLoadMap(&t1, false);
    f.map.PreLoadMap(&t2, false);
    f.map.PreLoadMap(&t3, false);
    EXPECT_EQ(f.map.TryGetPreLoadMap(1), nullptr);
    EXPECT_EQ(f.map.TryGetPreLoadMap(2), nullptr);
    EXPECT_NE(f.map.TryGetPreLoadMap(3), nullptr);

    MapTemplInfo k4 = f.Template(4, MAP_KIND_TILE_MAP, tmx), k5 = f.Template(5, MAP_KIND_TILE_MAP, tmx),
                 bad = f.Template(6, MAP_KIND_TILE_MAP, "missing.tmx");
    // Kept entries do not push each other out, so 4 and 5 stay together, while the unkept 3 has to
    // go.
    f.map.PreLoadMap(&k4, true);
    f.map.PreLoadMap(&k5, true);
    f.map.PreLoadMap(&bad, false);                  // nothing built, nothing evicted
    EXPECT_EQ(f.map.TryGetPreLoadMap(3), nullptr);  // the keep preload made room by evicting it
    EXPECT_NE(f.map.TryGetPreLoadMap(4), nullptr);
    EXPECT_NE(f.map.TryGetPreLoadMap(5), nullptr);
    EXPECT_EQ(f.map.TryGetPreLoadMap(6), nullptr);
    // A purge removes the kept entries too.
    f.map.PurgeCachedData();
    for (int id = 1; id <= 6; ++id) EXPECT_EQ(f.map.TryGetPreLoadMap(id), nullptr);
}

TEST(MapInfoPreload, TheCurrentMapIsServedFromTheCacheAndNeverEvicted) {
    MapFixture f;
    const std::string tmx =
        f.BuildTmx(R"({"size": [4, 4], "shadow": [[0, 0]], "blocks": [[[1, 1], [60, 1], [60, 60]]]})");
    MapTemplInfo t1 = f.Template(1, MAP_KIND_TILE_MAP, tmx), t2 = f.Template(2, MAP_KIND_TILE_MAP, tmx);
    f.map.PreLoadMap(&t1, false);
    engine::Node* cached = f.map.TryGetPreLoadMap(1);
    f.map.Initial(&t1);
    // The same node must come back; a map built afresh from the file would have another address.
    EXPECT_EQ(f.map.GetMapRoot(), cached);
    const size_t layers = cached->getChildrenCount();
    ASSERT_GT(layers, 0u);

    // This preload would normally evict entry 1, as in the test above, but that entry is now the
    // visible map.
    f.map.PreLoadMap(&t2, false);
    EXPECT_EQ(f.map.TryGetPreLoadMap(1), cached);   // still cached while it is the visible map
    EXPECT_EQ(cached->getChildrenCount(), layers);  // and still has its layers
    EXPECT_TRUE(f.map.GetShadow(1, 0));

    // After a purge the visible map still holds its root.
    f.map.PurgeCachedData();
    // The cache has given up its reference here, so the map must hold one of its own for the root
    // and its layers to survive.
    EXPECT_EQ(f.map.GetMapRoot(), cached);
    EXPECT_TRUE(f.map.GetShadow(1, 0));
}

TEST(MapTemplInfo, TableRowsCarryNumbersAndSkipLinesWithoutAMapFile) {
    std::map<int, MapTemplInfo> table;
    // The fourth row has no number for id or kind, so it is stored as 2 with kind 1 and replaces
    // the cave. The row with id 9 names no map file and adds nothing. The last row then replaces
    // id 2 again, which leaves two entries.
    ASSERT_TRUE(
        MapTemplInfo::LoadTableFromText("# id,map,music,kind,pictures\n"
                                        "1,maps/town.tmx,town.mp3,3,pic/town\n"
                                        "2,maps/cave.json,,1,cave\n"
                                        "x,maps/field.jpg,,y,\n"
                                        "9,,,2,\n"
                                        "2,maps/cave2.json,,1,a/b/c\n",
                                        table));
    ASSERT_EQ(table.size(), 2u);
    const MapTemplInfo& town = table.at(1);
    EXPECT_EQ(town.m_strMapFile, "maps/town.tmx");
    EXPECT_EQ(town.m_strMusicFile, "town.mp3");
    EXPECT_EQ(town.m_iMapKind, MAP_KIND_TILE_MAP);
    EXPECT_EQ(town.m_strPicFolder, "pic/town");
    // The picture name is the part of the folder after its last slash; a folder without a slash is
    // taken whole, as "q" shows further down.
    EXPECT_EQ(town.m_strPicName, "town");
    // "x" and "y" keep the previous line's id and kind; the later row with id 2 replaces it in turn.
    const MapTemplInfo& two = table.at(2);
    EXPECT_EQ(two.m_strMapFile, "maps/cave2.json");
    EXPECT_EQ(two.m_strPicName, "c");
    EXPECT_EQ(table.count(9), 0u);

    std::map<int, MapTemplInfo> carried;
    MapTemplInfo::LoadTableFromText("4,a.tmx,,3,p\nx,b.jpg,,y,q\n", carried);
    // The second row falls under id 4 again and replaces the first one, but takes over its kind 3.
    EXPECT_EQ(carried.at(4).m_strMapFile, "b.jpg");
    EXPECT_EQ(carried.at(4).m_iMapKind, MAP_KIND_TILE_MAP);
    EXPECT_EQ(carried.at(4).m_strPicName, "q");

    std::map<int, MapTemplInfo> empty;
    // An empty text is reported as a failure and leaves the table empty.
    EXPECT_FALSE(MapTemplInfo::LoadTableFromText("", empty));
    EXPECT_TRUE(empty.empty());
}

TEST(MapTemplInfo, TheTableComesFromResMapinfoUnderConfig) {
    MapFixture f;
    f.WriteFile("config/res/mapinfo.csv", "1,maps/town.tmx,,3,pic/town\n");
    const std::string root = f.Folder();
    std::map<int, MapTemplInfo> table;
    // The root must point at the scratch folder before the table is read, because LoadTable takes
    // no path and looks below the resource root.
    engine::FileUtils::getInstance()->setDefaultResourceRootPath(root);
    EXPECT_TRUE(MapTemplInfo::LoadTable(table));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table.at(1).m_strMapFile, "maps/town.tmx");
}

}  // namespace
