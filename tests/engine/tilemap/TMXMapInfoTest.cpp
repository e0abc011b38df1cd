/*
 * Parses tile maps from text held in memory and checks the resulting plain data, without building
 * any nodes. One complete editor map covers sizes, properties, tilesets, layers and objects,
 * including the turn from the file's downward y to an upward one. A table of unusable maps must
 * each fail as a whole, leaving an empty result and a log line. The last test covers tile elements
 * and the lenient reading of point lists.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/tilemap/TMXMapInfo.h"

namespace {

// A map as a tile-map editor saves it: 10 x 8 tiles of 32 x 32, y running down from the top edge.
const char* kEditorMap = R"(<?xml version="1.0" encoding="UTF-8"?>
<map version="1.10" tiledversion="1.10.2" orientation="orthogonal" renderorder="right-down" width="10" height="8" tilewidth="32" tileheight="32" infinite="0" nextlayerid="4" nextobjectid="4">
 <properties>
  <property name="title" value="harbour"/>
 </properties>
 <tileset firstgid="1" name="ground" tilewidth="32" tileheight="32" tilecount="4" columns="2">
  <image source="ground.png" width="64" height="64"/>
  <tile id="2">
   <properties>
    <property name="id" type="int" value="7"/>
   </properties>
  </tile>
 </tileset>
 <tileset firstgid="5" name="marks" tilewidth="32" tileheight="32" tilecount="1" columns="1">
  <image source="marks.png" width="32" height="32"/>
  <tile id="0">
   <properties>
    <property name="note">two
lines</property>
   </properties>
  </tile>
 </tileset>
 <layer id="1" name="ground" width="10" height="8">
  <data encoding="csv">
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,1,
1,1,1,1,1,1,1,1,1,2
</data>
 </layer>
 <layer id="2" name="shadow" width="10" height="8" visible="0">
  <data encoding="base64">
   AwAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=
  </data>
 </layer>
 <objectgroup id="3" name="blocks">
  <object id="1" x="64" y="32">
   <polygon points="0,0 32,0 32,32 0,32"/>
  </object>
  <object id="2" name="marker" type="spot" x="100.75" y="250.5" width="10" height="4">
   <properties>
    <property name="kind" value="door"/>
   </properties>
  </object>
  <object id="3" x="0" y="0">
   <polyline points="0,0 10.9,-5.9 -3.5,20"/>
  </object>
 </objectgroup>
</map>
)";

// Positions are turned into the upward frame and cut to whole numbers, while point offsets keep
// the file's direction; the values below pin down both rules.
TEST(TMXMapInfo, ReadsAnEditorMapIntoTheUpwardFrame) {
    engine::TMXMapInfo map;
    ASSERT_TRUE(map.parse(kEditorMap, std::string(kEditorMap).size()));
    EXPECT_EQ(map.mapWidth, 10);
    EXPECT_EQ(map.mapHeight, 8);
    EXPECT_EQ(map.tileWidth, 32);
    EXPECT_EQ(map.tileHeight, 32);
    EXPECT_EQ(map.properties.at("title"), "harbour");

    ASSERT_EQ(map.tilesets.size(), 2u);
    // Tile ids in a tileset count from 0 and become map-wide ids by adding its first id.
    EXPECT_EQ(map.tilesets[1].firstGid, 5u);
    EXPECT_EQ(map.tilesets[0].imageSource, "ground.png");
    // Tile 2 of the tileset that starts at 1 is 1 + 2 = 3.
    EXPECT_EQ(map.tileProperties.at(3).at("id"), "7");
    // This value stands in the element's body instead of a value attribute, and its line break is
    // kept. Tile 0 of the second tileset is 5 + 0 = 5.
    EXPECT_EQ(map.tileProperties.at(5).at("note"), "two\nlines");

    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].name, "ground");
    EXPECT_TRUE(map.layers[0].visible);
    EXPECT_EQ(map.layers[0].tiles.size(), 80u);
    EXPECT_EQ(map.layers[0].tiles[79], 2u);  // file order: the last tile is the bottom-right one
    EXPECT_FALSE(map.layers[1].visible);
    // The base64 text begins with "AwAAAA", whose first four bytes are 03 00 00 00, the low byte
    // first: id 3. The rest is zeros.
    EXPECT_EQ(map.layers[1].tiles[0], 3u);
    EXPECT_EQ(map.layers[1].tiles[1], 0u);

    ASSERT_EQ(map.objectGroups.size(), 1u);
    const engine::TMXObjectGroup& blocks = map.objectGroups[0];
    EXPECT_EQ(blocks.name, "blocks");
    ASSERT_EQ(blocks.objects.size(), 3u);
    // The square 32 units below the top edge: y is the pixel height 256 minus the file's 32; offsets
    // keep running down, so (x + px, y - py) gives its corners in the upward frame.
    const engine::TMXObject& square = blocks.objects[0];
    EXPECT_EQ(square.x, 64);
    EXPECT_EQ(square.y, 224);
    ASSERT_TRUE(square.hasPoints);
    ASSERT_EQ(square.points.size(), 4u);
    EXPECT_EQ(square.points[2].x, 32);
    EXPECT_EQ(square.points[2].y, 32);
    // The file has this corner 32 + 32 = 64 below the top edge, and 256 - 64 is the same 192.
    EXPECT_EQ(square.y - square.points[2].y, 192);

    const engine::TMXObject& marker = blocks.objects[1];
    EXPECT_FALSE(marker.hasPoints);
    EXPECT_EQ(marker.name, "marker");
    EXPECT_EQ(marker.type, "spot");
    EXPECT_EQ(marker.x, 100);  // truncated
    EXPECT_EQ(marker.y, 5);    // 256 - 250.5 = 5.5, truncated
    EXPECT_EQ(marker.width, 10);
    EXPECT_EQ(marker.properties.at("kind"), "door");

    const engine::TMXObject& line = blocks.objects[2];
    // An object at y 0 in the file lies on the top edge, so it gets the full pixel height 8 * 32.
    EXPECT_EQ(line.y, 256);
    ASSERT_EQ(line.points.size(), 3u);
    EXPECT_EQ(line.points[1].x, 10);
    // Rounding down would give -6 here, and -4 for the x of the next point.
    EXPECT_EQ(line.points[1].y, -5);  // truncated toward zero
    EXPECT_EQ(line.points[2].x, -3);
}

// Wraps any child elements, not just a layer, in a map element. An empty second argument gives a
// map without children.
std::string withLayer(const std::string& mapAttributes, const std::string& layer) {
    return "<map " + mapAttributes + ">" + layer + "</map>";
}

// One bad element makes the whole parse fail: nothing read before it may remain in the map, and
// the log must say so.
TEST(TMXMapInfo, DamagedFilesFailWholeWithALogLine) {
    const std::string good = "width=\"2\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"";
    // Most texts use the valid 2 x 2 attributes, so only the child element is at fault. The sizes
    // are chosen to strain the arithmetic: 100000 x 100000 is 10^10 cells, more than 32 bits hold,
    // and the 40000 x 40000 layer claims 1.6 billion tiles but carries one id. A first id of 0 is
    // refused because 0 means "no tile".
    const std::string cases[] = {
        "",
        "<map",
        "<notamap/>",
        withLayer("width=\"-1\" height=\"2\" tilewidth=\"16\" tileheight=\"16\"", ""),
        withLayer("width=\"100000\" height=\"100000\" tilewidth=\"16\" tileheight=\"16\"", ""),
        withLayer(good, "<layer name=\"a\"><data encoding=\"csv\">1,2,3</data></layer>"),
        withLayer(good, "<layer name=\"a\" width=\"40000\" height=\"40000\"><data encoding=\"csv\">1</data></layer>"),
        withLayer(good, "<layer name=\"a\"><data><tile gid=\"1\"/></data></layer>"),
        withLayer(good, "<layer name=\"a\"><data encoding=\"csv\"><chunk/></data></layer>"),
        withLayer(good, "<tileset firstgid=\"0\" name=\"t\"/>"),
        withLayer(good, "<tileset firstgid=\"1\" name=\"t\"><tile id=\"-4\"/></tileset>"),
        withLayer(good, "<tileset firstgid=\"268435456\" name=\"t\"/>"),  // past the 28 bits of an id
        withLayer(good,
                  "<tileset firstgid=\"1\" name=\"t\"><tile id=\"0\"><animation><frame tileid=\"-1\"/>"
                  "</animation></tile></tileset>"),
        withLayer("infinite=\"1\" " + good, ""),
        withLayer(good, "<layer name=\"a\"><data encoding=\"base64\" compression=\"lzma\">AAAA</data></layer>"),
        withLayer(good,
                  [] {
                      std::string nested;
                      // Wraps from the inside out, giving 100 groups within each other; nesting
                      // this deep has to be refused, although each element is well formed.
                      for (int i = 0; i < 100; ++i) nested = "<group>" + nested + "</group>";
                      return nested;
                  }()),
    };
    for (const std::string& text : cases) {
        // Created before the parse, so that it is in place when the failure is logged.
        engine::LogRecorder logs;
        engine::TMXMapInfo map;
        EXPECT_FALSE(map.parse(text.data(), text.size())) << text;
        EXPECT_TRUE(logs.contains("TMX: ")) << text;
        // In many of these texts the map's own width is a valid 2, so a width of 0 shows that the
        // values already read were dropped.
        EXPECT_TRUE(map.layers.empty() && map.tilesets.empty() && map.mapWidth == 0) << text;
    }
}

// Leaves out what a map may leave out: a layer without an encoding lists its tiles as elements,
// and a tile without a gid counts as 0.
TEST(TMXMapInfo, TileElementsAndDefaultsAreRead) {
    const std::string text = withLayer(
        "width=\"2\" height=\"1\" tilewidth=\"16\" tileheight=\"8\"",
        "<layer name=\"xml\"><data><tile gid=\"4\"/><tile/></data></layer>"
        "<objectgroup name=\"empty\"/><objectgroup name=\"dijk\"><object x=\"1\" y=\"2\"><polyline points=\"\"/>"
        "</object><object x=\"3\" y=\"4\"><polygon points=\"1,1 2,x 3,3\"/></object></objectgroup>");
    engine::TMXMapInfo map;
    ASSERT_TRUE(map.parse(text.data(), text.size()));
    ASSERT_EQ(map.layers.size(), 1u);
    EXPECT_EQ(map.layers[0].tiles, (std::vector<uint32_t>{4, 0}));
    ASSERT_EQ(map.objectGroups.size(), 2u);
    // A group without objects is still kept, so the positions of the groups match the file.
    EXPECT_TRUE(map.objectGroups[0].objects.empty());
    const auto& dijk = map.objectGroups[1].objects;
    // An empty point list still marks the object as a line, so hasPoints and the number of points
    // must be tested separately.
    EXPECT_TRUE(dijk[0].hasPoints);
    EXPECT_TRUE(dijk[0].points.empty());
    // The map is one row of 8 units high, so y is 8 - 2 = 6.
    EXPECT_EQ(dijk[0].y, 8 - 2);
    // Unlike damaged layer data, a bad point does not fail the map: "1,1" is kept, and "2,x" ends
    // the list before the valid "3,3".
    ASSERT_EQ(dijk[1].points.size(), 1u);  // reading stops at the first damaged pair
}

}  // namespace
