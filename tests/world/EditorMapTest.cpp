#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "MapFixture.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/world/CPath.h"
#include "tests/storage/StorageTestUtil.h"

namespace {

// Two obstacles, two way-point chains sharing a node, and every marker layer.
const char* kWorld = R"("size": [12, 10], "tile": [32, 32], "layers": ["ground"],
    "blocks": [[[60, 60], [140, 60], [140, 140], [60, 140]], [[200, 180], [300, 190], [260, 280]]],
    "dijk": [[[20, 20], [180, 30], [330, 300]], [[180, 30], [20, 300]]],
    "shadow": [[0, 0], [5, 5]], "limit": [[11, 9]], "effects": [[2, 3, 17]])";

// Everything the world takes from a map, as text, so that two maps compare in one expectation.
std::string WorldFacts(MapFixture& f) {
    std::ostringstream out;
    const MapInfo& map = f.map;
    for (const CRegion& region : map.GetRegions()) {
        out << "region " << region.GetId() << ":";
        for (int i = 0; i < region.GetPointCount(); ++i)
            out << " " << region.GetPoint(i)->x << "," << region.GetPoint(i)->y;
        out << "\n";
    }
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 12; ++c) {
            const PCZone* zone = f.map.GetZone(c, r);
            if (zone == nullptr || zone->GetRegions().empty()) continue;
            out << "zone " << c << "," << r << ":";
            for (int id : zone->GetRegions()) out << " " << id;
            out << "\n";
        }
    for (const fVector2& node : map.GetDijkNodes()) out << "node " << node.x << "," << node.y << "\n";
    for (float w : map.GetDijkMatrix()) out << w << " ";
    out << "\n";
    for (int y = 16; y < 320; y += 32)
        for (int x = 16; x < 384; x += 32) {
            if (map.GetShadow(x, y)) out << "shadow " << x << "," << y << "\n";
            if (map.IsReachArea(x, y, 0)) out << "limit " << x << "," << y << "\n";
        }
    const float queries[][4] = {{10, 10, 370, 310}, {100, 20, 250, 250}, {30, 290, 330, 40}, {150, 150, 10, 10}};
    for (const auto& q : queries) {
        CPath path;
        out << "path " << path.CreateMovePath(fVector2(q[0], q[1]), fVector2(q[2], q[3])) << ":";
        for (const CPath::PathUnit& u : path.GetPath())
            out << " (" << u.from.x << "," << u.from.y << ")->(" << u.to.x << "," << u.to.y << ")";
        out << "\n";
    }
    return out.str();
}

// The editor's ways of saving the same world: in groups, with its tileset in a file of its own, with
// its objects' shapes in templates, and all of them at once with zstd layers.
TEST(EditorMap, GroupsExternalTilesetsAndTemplatesLoadAsTheFlatMap) {
    std::string flat;
    {
        MapFixture f;
        f.Load(std::string("{") + kWorld + "}");
        flat = WorldFacts(f);
        ASSERT_EQ(f.map.GetRegions().size(), 2u);
        ASSERT_EQ(f.map.GetDijkNodes().size(), 4u);
        ASSERT_NE(flat.find("shadow"), std::string::npos);
        ASSERT_NE(flat.find("limit"), std::string::npos);
    }
    const char* variants[] = {
        R"("group": "world")",
        R"("group": ["world", "data", "deep"])",
        R"("tileset_file": "../sets/markers.tsx")",
        R"("templates": "templates")",
        R"("group": ["world"], "tileset_file": "markers.tsx", "templates": "tx", "encoding": "zstd")",
    };
    for (const char* variant : variants) {
        MapFixture f;
        engine::LogRecorder logs;
        f.templ = f.Template(1, 3, f.BuildTmx(std::string("{") + variant + ", " + kWorld + "}", "maps/map.tmx"));
        f.map.Initial(&f.templ);
        EXPECT_EQ(WorldFacts(f), flat) << variant;
        EXPECT_TRUE(f.map.IsShowFlash(2 * 32 + 5, 3 * 32 - 5)) << variant;  // the tile's "id" property
        EXPECT_TRUE(logs.lines().empty()) << variant << ": " << logs.lines().front();
    }
}

// The map, its tileset file and its templates all served from a pack, by names relative to the map.
TEST(EditorMap, TilesetsAndTemplatesComeFromPacksBesideTheMap) {
    std::string flat;
    {
        MapFixture f;
        f.Load(std::string("{") + kWorld + "}");
        flat = WorldFacts(f);
    }
    MapFixture f;
    f.BuildTmx(std::string(R"({"group": "world", "tileset_file": "../sets/markers.tsx",
        "templates": "tx", )") +
                   kWorld + "}",
               "maps/world.tmx");
    std::vector<storage_test::RawElem> elements;
    for (const char* name : {"maps/world.tmx", "sets/markers.tsx", "maps/tx/blocks-1.tx", "maps/tx/blocks-2.tx",
                             "maps/tx/dijk-3.tx", "maps/tx/dijk-4.tx"}) {
        std::vector<unsigned char> bytes;
        ASSERT_TRUE(engine::FileUtils::readWholeFile(f.Folder() + "/" + name, bytes)) << name;
        elements.push_back(storage_test::Lzma(std::string("assets/") + name, bytes));
        test_support::removeTree(f.Folder() + "/" + name);
    }
    test_support::writeFile(f.Folder() + "/paks/map.pak", storage_test::RawPack(elements));
    test_support::writeFile(f.Folder() + "/ini/paklist.ini", "\n" + f.Folder() + "/paks/map.pak\n");
    // The fixture's runtime has seated the file layer under the file utilities.
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setSearchPaths({f.Folder()});
    files->setPackageRoot("assets/");
    ASSERT_TRUE(files->loadPackageFiles("ini/paklist.ini"));

    engine::LogRecorder logs;
    f.templ = f.Template(1, 3, "maps/world.tmx");
    f.map.Initial(&f.templ);
    EXPECT_EQ(WorldFacts(f), flat);
    EXPECT_TRUE(logs.lines().empty()) << logs.lines().front();
}

// A "blocks" rectangle becomes a region without points, which is almost always a slip: it says so.
TEST(EditorMap, ARectangleInBlocksGetsALogLine) {
    MapFixture f;
    engine::LogRecorder logs;
    f.Load(R"({"size": [4, 4], "blocks": [[[1, 1], [30, 1], [30, 30]], {"at": [50, 50]}]})");
    ASSERT_EQ(f.map.GetRegions().size(), 2u);
    EXPECT_EQ(f.map.GetRegions()[1].GetPointCount(), 0);
    EXPECT_EQ(logs.count("object 2 of \"blocks\" is a rectangle without points"), 1u);
    EXPECT_EQ(logs.count("blocks"), 1u);
}

// An offset on "blocks" or on a group around it moves the obstacles in the editor but not in the
// world: the map loads as written and says so.
TEST(EditorMap, AnOffsetGroupGetsALogLine) {
    MapFixture f;
    const std::string tmx = f.WriteFile("offset.tmx", R"(<map width="4" height="4" tilewidth="8" tileheight="8">
        <group offsetx="5"><objectgroup name="blocks" offsety="-2"><object x="1" y="1"><polygon points="0,0 9,0 9,9"/>
        </object></objectgroup></group><objectgroup name="dijk"><object x="1" y="1"><polyline points="0,0 9,9"/>
        </object></objectgroup></map>)");
    engine::LogRecorder logs;
    f.templ = f.Template(1, 3, tmx);
    f.map.Initial(&f.templ);
    ASSERT_EQ(f.map.GetRegions().size(), 1u);
    EXPECT_EQ(f.map.GetRegions()[0].GetPoint(0)->x, 1.0f);
    EXPECT_EQ(logs.count("the object group \"blocks\" is offset by (5, -2)"), 1u);
    EXPECT_EQ(logs.count("offset"), 1u);
}

}  // namespace
