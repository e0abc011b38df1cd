/*
 * Feeds JSON scene text to engine::SceneNodeInfo and checks the tree of plain data it fills in.
 * One test compares a valid tree field by field, one runs damaged texts that must fail with a log
 * line and leave no children, and one checks numbers too large for a float. Parsing needs neither
 * nodes nor files here, so the paths in the texts need not exist.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/scene_reader/SceneNodeInfo.h"

namespace {

bool parse(engine::SceneNodeInfo& root, const std::string& text) {
    return root.parse(text.data(), text.size());
}

TEST(SceneNodeInfo, ReadsTheTreeTransformsAndOpenComponents) {
    engine::SceneNodeInfo root;
    // The first child gives neither "visible" nor "scale", so the checks on it below cover the
    // defaults, true and 1. The unknown key "extra" must be skipped without failing the parse.
    ASSERT_TRUE(parse(root, R"({"version": 1, "root": {
        "name": "town", "tag": 7, "position": [10.5, -20], "scale": [2, 3], "rotation": 90, "z": 4,
        "extra": {"ignored": true},
        "children": [
          {"tag": 7, "components": [{"type": "TileMap", "file": "maps/town.tmx"}]},
          {"name": "fountain", "tag": 3, "visible": false,
           "components": [{"type": "Armature", "file": "fx.barmature", "loop": true, "speed": 2, "mode": "soft"}]}
        ]}})"));
    EXPECT_EQ(root.name, "town");
    EXPECT_EQ(root.tag, 7);
    EXPECT_FLOAT_EQ(root.x, 10.5f);
    EXPECT_FLOAT_EQ(root.y, -20.0f);
    EXPECT_FLOAT_EQ(root.scaleX, 2.0f);
    EXPECT_FLOAT_EQ(root.scaleY, 3.0f);
    EXPECT_FLOAT_EQ(root.rotation, 90.0f);
    EXPECT_EQ(root.z, 4);
    ASSERT_EQ(root.children.size(), 2u);
    const engine::SceneNodeInfo& map = root.children[0];
    EXPECT_EQ(map.tag, 7);
    EXPECT_TRUE(map.visible);
    EXPECT_FLOAT_EQ(map.scaleX, 1.0f);
    ASSERT_EQ(map.components.size(), 1u);
    EXPECT_EQ(map.components[0].type, "TileMap");
    EXPECT_EQ(map.components[0].file, "maps/town.tmx");
    const engine::SceneComponentInfo& armature = root.children[1].components[0];
    EXPECT_FALSE(root.children[1].visible);
    EXPECT_EQ(armature.type, "Armature");
    // Component keys other than type and file end up in values as text: true becomes "true", the
    // number 2 becomes "2", and a string loses its quotes.
    EXPECT_EQ(armature.values.at("loop"), "true");
    EXPECT_EQ(armature.values.at("speed"), "2");
    EXPECT_EQ(armature.values.at("mode"), "soft");
}

TEST(SceneNodeInfo, DamagedFilesFailWithALogLine) {
    // Each loop runs kMaxDepth + 2 times and the innermost {} adds one more node, so kMaxDepth + 3
    // nodes are nested. The brackets balance, which leaves the depth as the only reason to refuse
    // this text.
    std::string deep = R"({"root":)";
    for (int i = 0; i <= engine::SceneNodeInfo::kMaxDepth + 1; ++i) deep += R"({"children":[)";
    deep += "{}";
    for (int i = 0; i <= engine::SceneNodeInfo::kMaxDepth + 1; ++i) deep += "]}";
    deep += "}";
    const std::string cases[] = {
        "",
        "{",
        "[1, 2]",
        R"({"version": 1})",
        R"({"root": 3})",
        R"({"root": {"tag": "seven"}})",
        R"({"root": {"tag": 1.5}})",
        R"({"root": {"position": [1]}})",
        R"({"root": {"scale": "big"}})",
        R"({"root": {"visible": 1}})",
        R"({"root": {"components": [{"file": "no type"}]}})",
        R"({"root": {"children": {}}})",
        R"({"root": {}} trailing)",
        deep,
    };
    for (const std::string& text : cases) {
        // A new recorder for each case keeps the log line of an earlier case from satisfying this
        // one.
        engine::LogRecorder logs;
        engine::SceneNodeInfo root;
        EXPECT_FALSE(parse(root, text)) << text;
        EXPECT_TRUE(logs.contains("scene file: ")) << text;
        EXPECT_TRUE(root.children.empty()) << text;
    }
}

TEST(SceneNodeInfo, HugeNumbersAreClampedToTheFloatRange) {
    engine::SceneNodeInfo root;
    ASSERT_TRUE(parse(root, R"({"root": {"position": [1e300, -1e300]}})"));
    // 1e300 fits a double but not a float, so it must become the largest finite float rather than
    // infinity.
    EXPECT_EQ(root.x, 3.4028235e38f);
    EXPECT_EQ(root.y, -3.4028235e38f);
}

}  // namespace
