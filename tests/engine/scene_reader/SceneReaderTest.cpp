/*
 * Runs SceneReader from scene text to live nodes. The fixture writes scene and map files into a
 * temporary folder, the reader turns each entry into a SceneNode with its SceneComponents, and the
 * tests look the nodes up by tag to check them. The failure cases expect a null result, and the
 * first two also check the log for the cause.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/scene_reader/SceneComponent.h"
#include "engine/scene_reader/SceneNode.h"
#include "engine/scene_reader/SceneReader.h"
#include "engine/tilemap/TMXTiledMap.h"
#include "tests/support/TempFolder.h"

namespace {

// The tests do not release the nodes they receive. pool_ is declared first, so it is destroyed
// after the folder.
class SceneReaderTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) { return folder_.write(name, text); }

    engine::AutoreleasePool pool_;
    test_support::TempFolder folder_{"scene-reader"};
};

TEST_F(SceneReaderTest, BuildsTheTreeWithTransformsAndComponents) {
    // The map has to be written first, because its path is spliced into the scene text below. It
    // is a bare map element of 2 by 2 tiles.
    const std::string tmx = Write("scene-test.tmx", R"(<map width="2" height="2" tilewidth="8" tileheight="8"/>)");
    const std::string scene = Write("scene-test.json", R"({"root": {"name": "town", "tag": 9, "children": [
        {"name": "fx", "tag": 3, "position": [5, 6], "scale": [2, 0.5], "rotation": 30, "z": -1, "visible": false,
         "components": [{"type": "Armature", "file": "fx.barmature", "speed": 2}]},
        {"name": "map", "tag": 9, "components": [{"type": "TileMap", "file": ")" +
                                                           tmx + R"("}]}]}})");
    engine::SceneNode* root = engine::SceneReader::getInstance()->createNodeWithSceneFile(scene);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getName(), "town");
    EXPECT_EQ(root->getTag(), 9);
    ASSERT_EQ(root->getChildrenCount(), 2u);

    auto* fx = dynamic_cast<engine::SceneNode*>(root->getChildByTag(3));
    ASSERT_NE(fx, nullptr);
    // An Armature component adds no child node here; the reader keeps only its description, which
    // the checks on getNode and getInfo confirm.
    EXPECT_EQ(fx->getChildren().size(), 0u);
    EXPECT_EQ(fx->getPosition().x, 5.0f);
    EXPECT_EQ(fx->getScaleY(), 0.5f);
    EXPECT_EQ(fx->getRotation(), 30.0f);
    EXPECT_EQ(fx->getZOrder(), -1);
    EXPECT_FALSE(fx->isVisible());
    ASSERT_NE(fx->getComponent("Armature"), nullptr);
    EXPECT_EQ(fx->getComponent("Armature")->getNode(), nullptr);  // kept for the part that builds it
    EXPECT_EQ(fx->getComponent("Armature")->getInfo().values.at("speed"), "2");

    // The root and its second child both have tag 9. The lookup covers the children and not the
    // node itself, so it must give the child named "map".
    auto* carrier = dynamic_cast<engine::SceneNode*>(root->getChildByTag(root->getTag()));
    ASSERT_NE(carrier, nullptr);
    engine::SceneComponent* tiles = carrier->getComponent("TileMap");
    ASSERT_NE(tiles, nullptr);
    auto* map = dynamic_cast<engine::TMXTiledMap*>(tiles->getNode());
    ASSERT_NE(map, nullptr);
    // The node built for a component hangs below the scene node that carries it, which is why the
    // root still counts two children.
    EXPECT_EQ(map->getParent(), carrier);
    // The size is in tiles, so 2 and not the 16 pixels that two tiles of width 8 would cover.
    EXPECT_EQ(map->getMapSize().width, 2.0f);
}

TEST_F(SceneReaderTest, MissingFilesAndTileMapsGiveNullWithALogLine) {
    engine::LogRecorder logs;
    EXPECT_EQ(engine::SceneReader::getInstance()->createNodeWithSceneFile(folder_ / "no-such-scene.json"), nullptr);
    EXPECT_TRUE(logs.contains("scene file: cannot read"));
    // The broken component sits on a child, yet the whole load gives null instead of a tree with a
    // gap.
    EXPECT_EQ(engine::SceneReader::getInstance()->createNodeWithSceneText(
                  R"({"root": {"children": [{"components": [{"type": "TileMap", "file": "no-such-map.tmx"}]}]}})"),
              nullptr);
    EXPECT_TRUE(logs.contains("tile map no-such-map.tmx"));
    EXPECT_EQ(engine::SceneReader::getInstance()->createNodeWithSceneText("{oops"), nullptr);
}

}  // namespace
