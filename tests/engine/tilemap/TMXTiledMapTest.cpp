#include "engine/tilemap/TMXTiledMap.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/tilemap/TMXLayer.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* kMap = R"(<map width="3" height="2" tilewidth="16" tileheight="8">
 <tileset firstgid="1" name="t"><tile id="1"><properties><property name="id" value="5"/></properties></tile></tileset>
 <layer name="ground"><data encoding="csv">1,1,1,1,1,1</data></layer>
 <layer name="shadow" visible="0"><data encoding="csv">0,2,0,0,0,3</data></layer>
 <objectgroup name="blocks"><object x="0" y="8"><polygon points="0,0 16,0 16,8"/></object></objectgroup>
</map>)";

TEST(TMXTiledMap, IsANodeWithItsLayersAsChildren) {
    engine::AutoreleasePool pool;
    engine::TMXTiledMap* map = engine::TMXTiledMap::createWithXML(kMap);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->getMapSize().width, 3.0f);
    EXPECT_EQ(map->getMapSize().height, 2.0f);
    EXPECT_EQ(map->getTileSize().width, 16.0f);
    EXPECT_EQ(map->getContentSize().width, 48.0f);
    EXPECT_EQ(map->getContentSize().height, 16.0f);
    ASSERT_EQ(map->getChildrenCount(), 2u);
    engine::TMXLayer* shadow = map->getLayer("shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(map->getChildren()[1], shadow);
    EXPECT_FALSE(shadow->isVisible());
    EXPECT_TRUE(map->getLayer("ground")->isVisible());
    EXPECT_EQ(map->getLayer("limit"), nullptr);

    EXPECT_EQ(shadow->getTileGIDAt(1, 0), 2u);
    EXPECT_EQ(shadow->getTileGIDAt(2, 1), 3u);
    EXPECT_EQ(shadow->getTileGIDAt(3, 0), 0u);  // outside
    EXPECT_EQ(shadow->getTileGIDAt(0, 2), 0u);
    EXPECT_EQ(shadow->getTileGIDAt(-1, 0), 0u);

    ASSERT_NE(map->getPropertiesForGID(2), nullptr);
    EXPECT_EQ(map->getPropertiesForGID(2)->at("id"), "5");
    EXPECT_EQ(map->getPropertiesForGID(3), nullptr);
    ASSERT_NE(map->getObjectGroup("blocks"), nullptr);
    EXPECT_EQ(map->getObjectGroup("blocks")->objects[0].y, 8);
    EXPECT_EQ(map->getObjectGroup("dijk"), nullptr);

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
    test_support::removeTree(path);

    engine::LogRecorder logs;
    EXPECT_EQ(engine::TMXTiledMap::create(path), nullptr);
    EXPECT_TRUE(logs.contains("TMX: cannot read"));
    EXPECT_EQ(engine::TMXTiledMap::createWithXML("<map width=\"2\" height=\"2\"><layer name=\"a\"><data encoding=\"csv\">1</data></layer></map>"),
              nullptr);
    EXPECT_TRUE(logs.contains("is not a readable tile map"));
}

}  // namespace
