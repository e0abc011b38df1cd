/*
 * Builds map nodes from text and from files and checks what game code can ask of them: sizes,
 * child layers, tiles by column and row, properties by tile id, and objects and layers by name.
 * Failed loads must return null and log a message that tells an unreadable file from unreadable
 * content. The file-based tests write their maps into a temporary folder, where tilesets,
 * templates and images are found relative to the file that names them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/tilemap/TMXLayer.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "tests/support/TempFolder.h"

namespace {

const char* kMap = R"(<map width="3" height="2" tilewidth="16" tileheight="8">
 <tileset firstgid="1" name="t"><tile id="1"><properties><property name="id" value="5"/></properties></tile></tileset>
 <layer name="ground"><data encoding="csv">1,1,1,1,1,1</data></layer>
 <layer name="shadow" visible="0"><data encoding="csv">0,2,0,0,0,3</data></layer>
 <objectgroup name="blocks"><object x="0" y="8"><polygon points="0,0 16,0 16,8"/></object></objectgroup>
</map>)";

TEST(TMXTiledMap, IsANodeWithItsLayersAsChildren) {
    // The pool is set up before the map is created; the test never releases the map itself.
    engine::AutoreleasePool pool;
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(kMap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize().width, 3.0f);
    EXPECT_EQ(map->getMapSize().height, 2.0f);
    EXPECT_EQ(map->getTileSize().width, 16.0f);
    // The content size is in pixels: 3 tiles of 16 by 2 tiles of 8 give 48 x 16.
    EXPECT_EQ(map->getContentSize().width, 48.0f);
    EXPECT_EQ(map->getContentSize().height, 16.0f);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    engine::TMXLayer* shadow = map->getLayer("shadow");
    ASSERT_NE(shadow, nullptr);
    // Layers become children in file order, so the second one in the text is child 1.
    EXPECT_EQ(map->getChildren()[1], shadow);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(map->getLayer("ground")->isVisible());
    // An unknown name gives null rather than an empty layer.
    EXPECT_EQ(map->getLayer("limit"), nullptr);

    // Columns come first, and rows count from the top as in the file. The data 0,2,0 / 0,0,3
    // therefore has 2 at (1, 0) and 3 at (2, 1).
    EXPECT_EQ(shadow->getTileGIDAt(1, 0), 2u);
    EXPECT_EQ(shadow->getTileGIDAt(2, 1), 3u);
    // Places outside the layer read as 0, the same as an empty cell, so callers need no range
    // check of their own.
    EXPECT_EQ(shadow->getTileGIDAt(3, 0), 0u);  // outside
    EXPECT_EQ(shadow->getTileGIDAt(0, 2), 0u);
    EXPECT_EQ(shadow->getTileGIDAt(-1, 0), 0u);

    // The tileset starts at 1 and the properties sit on its tile 1, which makes them belong to id
    // 2. Id 3 is used in a layer but has none, hence the null below.
    ASSERT_NE(map->getPropertiesForGID(2), nullptr);
    EXPECT_EQ(map->getPropertiesForGID(2)->at("id"), "5");
    EXPECT_EQ(map->getPropertiesForGID(3), nullptr);
    ASSERT_NE(map->getObjectGroup("blocks"), nullptr);
    // The map is 16 pixels high and the file's y is 8, so the upward y is 16 - 8 = 8.
    EXPECT_EQ(map->getObjectGroup("blocks")->objects[0].y, 8);
    EXPECT_EQ(map->getObjectGroup("dijk"), nullptr);

    // Lookup by name has to follow the children: a removed layer must not be handed out again. The
    // old pointer is not used after this.
    map->removeChild(shadow, true);
    EXPECT_EQ(map->getLayer("shadow"), nullptr);
}

TEST(TMXTiledMap, LoadsThroughTheFileUtilitiesAndFailsWithALogLine) {
    engine::AutoreleasePool pool;
    test_support::TempFolder folder("tiled-map");
    const std::string path = folder.write("map.tmx", kMap);
    engine::TMXTiledMap* map = engine::TMXTiledMap::create(path);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getChildrenCount(), 2u);
    // With the file gone, the same path has to fail below, which also shows that the earlier load
    // is not reused.
    test_support::removeTree(path);

    engine::LogRecorder logs;
    EXPECT_EQ(engine::TMXTiledMap::create(path), nullptr);
    EXPECT_TRUE(logs.contains("TMX: cannot read"));
    // Reading works here but the content is bad: one id is given for 2 x 2 tiles. The message
    // differs from that of a missing file.
    EXPECT_EQ(engine::TMXTiledMap::createWithXML(
                  "<map width=\"2\" height=\"2\"><layer name=\"a\"><data encoding=\"csv\">1</data></layer></map>"),
              nullptr);
    EXPECT_TRUE(logs.contains("is not a readable tile map"));
}

// Flags stay with their tiles on every orientation; tilesets, templates and image layers come with
// the map, named relative to it.
TEST(TMXTiledMap, KeepsFlagsTilesetsAndImageLayers) {
    engine::AutoreleasePool pool;
    test_support::TempFolder folder("tiled-map-editor");
    // Tile 1 has only properties and tile 2 only an animation, so the two kinds of data can be
    // checked apart.
    folder.write("sets/t.tsx",
                 "<tileset name=\"t\" tilewidth=\"8\" tileheight=\"8\"><image source=\"t.png\"/>"
                 "<tile id=\"1\"><properties><property name=\"id\" value=\"4\"/></properties></tile>"
                 "<tile id=\"2\"><animation><frame tileid=\"0\" duration=\"5\"/></animation></tile></tileset>");
    // The template counts the shared tileset from 1 while the map counts it from 11, so the ids in
    // the template have to be converted.
    folder.write("maps/door.tx",
                 "<template><tileset firstgid=\"1\" source=\"../sets/t.tsx\"/>"
                 "<object gid=\"2\" width=\"8\" height=\"8\"/></template>");
    // The same path is rewritten on each round, so every map must come from a new read of the
    // file.
    for (const char* orientation : {"orthogonal", "isometric", "staggered", "hexagonal"}) {
        const std::string path =
            folder.write("maps/map.tmx",
                         std::string("<map orientation=\"") + orientation +
                             "\" width=\"2\" height=\"1\" tilewidth=\"8\" tileheight=\"8\">"
                             "<tileset firstgid=\"11\" source=\"../sets/t.tsx\"/>"
                             "<group offsetx=\"3\"><layer name=\"a\"><data "
                             "encoding=\"csv\">268435467,3221225484</data></layer></group>"
                             "<objectgroup name=\"o\"><object template=\"door.tx\" gid=\"0\" x=\"1\" y=\"2\"/>"
                             "<object template=\"door.tx\" x=\"1\" y=\"2\"/></objectgroup>"
                             "<imagelayer name=\"sky\" offsety=\"2\"><image source=\"sky.png\"/></imagelayer></map>");
        engine::TMXTiledMap* map = engine::TMXTiledMap::create(path);
        ASSERT_NE(map, nullptr) << orientation;
        engine::TMXLayer* layer = map->getLayer("a");
        ASSERT_NE(layer, nullptr) << orientation;
        // 268435467 is 0x1000000B: id 11 with only the lowest flag bit. The next number,
        // 3221225484, is 0xC000000C: id 12 with the two highest bits, the flips.
        EXPECT_EQ(layer->getTileGIDAt(0, 0), 11u) << orientation;
        EXPECT_EQ(layer->getTileFlagsAt(0, 0), engine::kTMXRotatedHexagonal120) << orientation;
        EXPECT_EQ(layer->getTileGIDAt(1, 0), 12u) << orientation;
        EXPECT_EQ(layer->getTileFlagsAt(1, 0), engine::kTMXFlippedHorizontally | engine::kTMXFlippedVertically);
        EXPECT_EQ(layer->getTileFlagsAt(2, 0), 0u);
        // The layer has no offset of its own; the 3 comes from the group around it.
        EXPECT_EQ(layer->getLayerOffset().x, 3.0f);
        ASSERT_NE(map->getPropertiesForGID(12), nullptr);
        EXPECT_EQ(map->getPropertiesForGID(12)->at("id"), "4");
        EXPECT_EQ(map->getPropertiesForGID(13), nullptr);  // animated, but without properties
        // The template names the same tileset, but that must not add a second entry.
        ASSERT_EQ(map->getTilesets().size(), 1u);
        // The image is named relative to the tileset file, not the map, and the "../" of the map's
        // reference is resolved away.
        EXPECT_EQ(map->getTilesets()[0].imageSource, folder.path() + "/sets/t.png");
        // Only the animated tile is listed; the one with just properties is reached through its id
        // instead. The frame's tile 0 becomes 11 + 0.
        ASSERT_EQ(map->getTilesets()[0].tiles.size(), 1u);
        EXPECT_EQ(map->getTilesets()[0].tiles[0].animation[0].gid, 11u);
        const auto& objects = map->getObjectGroup("o")->objects;
        EXPECT_EQ(objects[0].gid, 0u);  // the object's own "no tile" wins over the template's
        // The template's id 2 is tile 1 of the tileset, since it starts at 1 there; in the map
        // that tile is 11 + 1 = 12.
        EXPECT_EQ(objects[1].gid, 12u);
        EXPECT_EQ(objects[1].width, 8);
        ASSERT_EQ(map->getImageLayers().size(), 1u);
        EXPECT_EQ(map->getImageLayers()[0].imageSource, folder.path() + "/maps/sky.png");
        EXPECT_EQ(map->getImageLayers()[0].offsetY, 2.0f);
    }
}

}  // namespace
