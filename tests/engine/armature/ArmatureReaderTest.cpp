/*
 * Checks that armature exports in JSON and XML are read into one common model, that the JSON
 * writer gives back what was read, and that the data manager keeps track of which file brought
 * which records. The reader tests work on text in memory and compare either single fields or whole
 * ArmatureFileContents values. The manager tests use temporary files and a singleton that is
 * destroyed before and after each of them.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/ArmatureJsonWriter.h"
#include "engine/armature/ArmatureXmlReader.h"
#include "engine/files/FileUtils.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::ArmatureFileContents;
using engine::ArmatureReadOptions;

// The expected counts and values below are tied to this demo file, so editing the demo animation
// means updating them as well.
const std::string kHeroPath = std::string(BRAMBLE_SOURCE_DIR) + "/demo/world/animations/armature/hero/hero.ExportJson";

// Uses EXPECT because ASSERT can't be used in a function that returns a value. After a failed read
// the test goes on with whatever contents hold, so callers should check sizes before indexing.
ArmatureFileContents readJson(const std::string& text, const ArmatureReadOptions& options = ArmatureReadOptions()) {
    ArmatureFileContents contents;
    std::string reason;
    EXPECT_TRUE(engine::ArmatureJsonReader::read(text.data(), text.size(), options, contents, reason)) << reason;
    return contents;
}

// An unreadable or empty file is reported here, before the parser fails on the empty text.
std::string heroText() {
    std::string text;
    text = test_support::readFile(kHeroPath);
    EXPECT_FALSE(text.empty());
    return text;
}

// Samples values from each part of the export: bones, displays, movements, key frames and
// textures. The sizes are asserted before elements are indexed, so a short list ends the test
// instead of reading past its end.
TEST(ArmatureJsonReaderTest, ReadsTheHeroExport) {
    const ArmatureFileContents hero = readJson(heroText());
    ASSERT_EQ(hero.armatures.size(), 1u);
    ASSERT_EQ(hero.animations.size(), 1u);
    ASSERT_EQ(hero.textures.size(), 5u);
    EXPECT_EQ(hero.spriteSheets, std::vector<std::string>{"hero0.plist"});

    const engine::ArmatureData& armature = *hero.armatures[0];
    EXPECT_EQ(armature.name, "hero");
    EXPECT_FLOAT_EQ(armature.dataVersion, 1.6f);
    ASSERT_EQ(armature.bones.size(), 5u);
    const engine::BoneData* weapon = armature.getBoneData("weapon");
    ASSERT_NE(weapon, nullptr);
    EXPECT_EQ(weapon->parentName, "arm_front");
    EXPECT_EQ(weapon->zOrder, 4);
    EXPECT_FLOAT_EQ(weapon->y, -12.0f);
    ASSERT_EQ(weapon->displays.size(), 2u);
    EXPECT_EQ(weapon->displays[1].displayName, "hero_sword_glow.png");
    EXPECT_FLOAT_EQ(weapon->displays[1].skinData.scaleX, 1.2f);
    EXPECT_FLOAT_EQ(weapon->displays[1].skinData.y, 2.0f);

    const engine::AnimationData& animation = *hero.animations[0];
    ASSERT_EQ(animation.movements.size(), 3u);
    EXPECT_EQ(animation.movements[0].name, "idle");
    const engine::MovementData* attack = animation.getMovement("attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FALSE(attack->loop);
    EXPECT_EQ(attack->duration, 12);
    EXPECT_EQ(attack->durationTo, 2);
    EXPECT_FLOAT_EQ(attack->scale, 1.5f);
    const engine::MovementBoneData* arm = attack->getMovementBoneData("arm_front");
    ASSERT_NE(arm, nullptr);
    ASSERT_EQ(arm->frames.size(), 3u);
    EXPECT_EQ(arm->frames[1].event, "hit");
    EXPECT_EQ(arm->frames[1].frameID, 6);
    EXPECT_EQ(arm->frames[1].tweenEasing, 26);
    EXPECT_EQ(arm->frames[1].zOrder, 2);
    EXPECT_FLOAT_EQ(arm->frames[1].skewX, -1.0f);
    // The second weapon key carries a colour and switches to display 1, the glow picture checked
    // above.
    const engine::FrameData& glow = attack->getMovementBoneData("weapon")->frames[1];
    EXPECT_TRUE(glow.isUseColorInfo);
    EXPECT_EQ(glow.displayIndex, 1);
    EXPECT_EQ(glow.a, 255);
    EXPECT_EQ(glow.g, 220);
    EXPECT_EQ(glow.b, 160);
    EXPECT_FALSE(attack->getMovementBoneData("weapon")->frames[2].isTween);
    EXPECT_FLOAT_EQ(animation.getMovement("idle")->getMovementBoneData("head")->delay, 0.1f);

    const engine::TextureData& body = *hero.textures[0];
    EXPECT_EQ(body.name, "hero_body");
    EXPECT_FLOAT_EQ(body.width, 20.0f);
    ASSERT_EQ(body.contours.size(), 1u);
    ASSERT_EQ(body.contours[0].vertices.size(), 4u);
    EXPECT_EQ(body.contours[0].vertices[2], engine::Vec2(10.0f, 15.0f));
    EXPECT_FLOAT_EQ(hero.textures[2]->pivotY, 0.875f);
}

// Compares the whole model, not the text, so spacing and key order in the written JSON don't
// matter. A new field has to be added to reader, writer and comparison alike; if the comparison
// leaves it out, its loss goes unnoticed here.
TEST(ArmatureJsonReaderTest, WritingAndReadingBackKeepsEveryValue) {
    const ArmatureFileContents hero = readJson(heroText());
    EXPECT_EQ(readJson(engine::ArmatureJsonWriter::write(hero)), hero);
}

// Key frames of data before version 0.3 carry durations; before 1.0 skews may take the long way round.
const char kOldData[] = R"({
 "armature_data": [{"name": "old", "version": 0.2, "bone_data": [{"name": "b", "parent": ""}]}],
 "animation_data": [{"name": "old", "mov_data": [{"name": "m", "dr": 8, "mov_bone_data": [{"name": "b",
   "frame_data": [{"dr": 3, "kX": 3.0, "evt": "a"}, {"dr": 5, "kX": -3.0, "kY": 1.0}]}]}]}]
})";

// Durations 3 and 5 become start indexes 0 and 3, and a copy of the last key closes the movement
// at 8. Going from skew 3.0 to -3.0 would be a turn of 6 radians, more than half a circle, so the
// first key moves down by a full circle to about -3.283 and the turn shrinks to about 0.283.
TEST(ArmatureJsonReaderTest, OldDataGetsFrameIndexesAFinalCopyAndShortTurns) {
    const ArmatureFileContents old = readJson(kOldData);
    ASSERT_EQ(old.animations.size(), 1u);
    const std::vector<engine::FrameData>& frames = old.animations[0]->movements[0].bones[0].frames;
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].frameID, 0);
    EXPECT_EQ(frames[1].frameID, 3);
    EXPECT_EQ(frames[2].frameID, 8);  // the copy of the last frame at the total
    EXPECT_NEAR(frames[0].skewX, 3.0f - 2.0f * 3.14159265f, 1e-5f);
    EXPECT_FLOAT_EQ(frames[1].skewX, -3.0f);
    EXPECT_FLOAT_EQ(frames[2].skewY, 1.0f);
    // Written back as durations, read again to the same frames.
    EXPECT_EQ(readJson(engine::ArmatureJsonWriter::write(old)), old);

    std::string newer = kOldData;
    // The version is the first place where this text occurs, and the replacement has the same
    // length, so only the version changes. At 0.5 the indexes are no longer derived from
    // durations, but turns are still shortened; at 1.5 the skews stay as written.
    newer.replace(newer.find("0.2"), 3, "0.5");
    const ArmatureFileContents indexed = readJson(newer);
    const std::vector<engine::FrameData>& kept = indexed.animations[0]->movements[0].bones[0].frames;
    ASSERT_EQ(kept.size(), 2u);  // frame indexes ("fi", absent here: 0), no copy
    EXPECT_NEAR(kept[0].skewX, 3.0f - 2.0f * 3.14159265f, 1e-5f);
    newer.replace(newer.find("0.5"), 3, "1.5");
    EXPECT_FLOAT_EQ(readJson(newer).animations[0]->movements[0].bones[0].frames[0].skewX, 3.0f);
}

TEST(ArmatureJsonReaderTest, PositionScaleFolderAndDamagedText) {
    const char text[] = R"({"armature_data": [{"name": "p", "version": 1.0, "bone_data": [{"name": "b", "x": 2, "y": -4,
        "display_data": [{"displayType": 2, "plist": "fire.plist"},
                         {"displayType": 0, "name": "s.png", "skin_data": [{"x": 1, "y": 3}]},
                         {"displayType": 9, "name": "ignored"}]}]}],
        "config_file_path": ["a.png", "", "never.png"]})";
    // The factor 0.5 applies to bone and skin positions alike: 2 and -4 become 1 and -2, and the
    // skin's 1 and 3 become 0.5 and 1.5. The folder is put before the particle's plist but not
    // before the sheet names.
    const ArmatureFileContents scaled = readJson(text, ArmatureReadOptions{0.5f, "fx/"});
    const engine::BoneData& bone = scaled.armatures[0]->bones[0];
    EXPECT_FLOAT_EQ(bone.x, 1.0f);
    EXPECT_FLOAT_EQ(bone.y, -2.0f);
    EXPECT_EQ(bone.displays[0].plist, "fx/fire.plist");
    EXPECT_FLOAT_EQ(bone.displays[1].skinData.x, 0.5f);
    EXPECT_FLOAT_EQ(bone.displays[1].skinData.y, 1.5f);
    // An unknown display type keeps its number and its slot, though its name is not read. Dropping
    // the entry would shift the displays after it, and key frames pick displays by index.
    EXPECT_EQ(bone.displays[2].displayType, 9);
    EXPECT_TRUE(bone.displays[2].displayName.empty());
    EXPECT_EQ(scaled.spriteSheets, std::vector<std::string>{"a.png"});  // an empty name ends the list

    // Covers empty text, an array where an object is needed, text cut off in the middle and text
    // that isn't JSON. Contents and reason are new in each round, so a reason left by an earlier
    // failure can't satisfy the check.
    for (const std::string bad : {"", "[1, 2]", "{\"armature_data\": [", "not json"}) {
        ArmatureFileContents contents;
        std::string reason;
        EXPECT_FALSE(engine::ArmatureJsonReader::read(bad.data(), bad.size(), ArmatureReadOptions(), contents, reason))
            << bad;
        EXPECT_FALSE(reason.empty());
    }
}

// Both texts describe the same model, so one equality check covers every element. The XML writes
// out skin scale 1 and skew 0 where the JSON leaves them out, which also pins those defaults. The
// second key frame omits most values in both forms, so the two readers must agree on what a
// missing one means.
TEST(ArmatureXmlReaderTest, HoldsTheSameModelAsTheJsonForm) {
    const char xml[] = R"(<skeleton version="1.6">
  <armatures><armature name="x">
    <b name="root" parent="" x="1" y="2" z="3" kX="0.5" kY="0.25" cX="2" cY="1"><color a="200" r="1" g="2" b="3"/>
      <d displayType="0" name="r.png"><skin x="1" y="1" cX="1" cY="1" kX="0" kY="0"/></d>
      <d displayType="1" name="other"/></b>
  </armature></armatures>
  <animations><animation name="x"><mov name="go" dr="10" drTW="20" to="2" sc="1" lp="false" twE="4">
    <b name="root" dl="0.5"><f fi="0" x="1" evt="e" twE="7" dI="1"/><f fi="10" tweenFrame="false"><color a="9" r="8" g="7" b="6"/></f></b>
  </mov></animation></animations>
  <TextureAtlas><SubTexture name="r" width="4" height="5" pX="0" pY="1"><contour><vertex x="1" y="2"/></contour></SubTexture></TextureAtlas>
  <sheets><sheet name="x0.plist"/></sheets>
</skeleton>)";
    const char json[] = R"({
  "armature_data": [{"name": "x", "version": 1.6, "bone_data": [{"name": "root", "parent": "", "x": 1, "y": 2, "z": 3,
    "kX": 0.5, "kY": 0.25, "cX": 2, "cY": 1, "color": {"a": 200, "r": 1, "g": 2, "b": 3},
    "display_data": [{"displayType": 0, "name": "r.png", "skin_data": [{"x": 1, "y": 1}]},
                     {"displayType": 1, "name": "other"}]}]}],
  "animation_data": [{"name": "x", "mov_data": [{"name": "go", "dr": 10, "drTW": 20, "to": 2, "sc": 1, "lp": false,
    "twE": 4, "mov_bone_data": [{"name": "root", "dl": 0.5, "frame_data": [
      {"fi": 0, "x": 1, "evt": "e", "twE": 7, "dI": 1},
      {"fi": 10, "tweenFrame": false, "color": {"a": 9, "r": 8, "g": 7, "b": 6}}]}]}]}],
  "texture_data": [{"name": "r", "width": 4, "height": 5, "pX": 0, "pY": 1, "contour_data": [{"vertex": [{"x": 1, "y": 2}]}]}],
  "config_file_path": ["x0.plist"]})";
    ArmatureFileContents fromXml;
    std::string reason;
    // The size leaves out the array's closing zero byte, which is not part of the document.
    ASSERT_TRUE(engine::ArmatureXmlReader::read(xml, sizeof(xml) - 1, ArmatureReadOptions(), fromXml, reason))
        << reason;
    EXPECT_EQ(fromXml, readJson(json));
    // A well-formed document with another root element is refused, and so is one that breaks off
    // inside its first tag. The lengths 8 and 9 are the exact character counts of the two texts.
    EXPECT_FALSE(engine::ArmatureXmlReader::read("<other/>", 8, ArmatureReadOptions(), fromXml, reason));
    EXPECT_FALSE(engine::ArmatureXmlReader::read("<skeleton", 9, ArmatureReadOptions(), fromXml, reason));
}

// The manager is destroyed on both sides of each test, so the counts checked below start from
// zero. FileUtils is dropped afterwards too, so its state does not carry over.
class ArmatureDataManagerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ArmatureDataManager::destroyInstance(); }
    void TearDown() override {
        engine::ArmatureDataManager::destroyInstance();
        engine::FileUtils::destroyInstance();
    }
};

// Adding under a name already in use swaps the record instead of keeping both, so the count stays
// at 1. The shared pointer handed out earlier keeps the old record alive, with its version still
// 1.0.
TEST_F(ArmatureDataManagerTest, ReplacesOnADuplicateNameAndRemoves) {
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    auto first = std::make_shared<engine::ArmatureData>();
    first->dataVersion = 1.0f;
    auto second = std::make_shared<engine::ArmatureData>();
    second->dataVersion = 2.0f;
    manager->addArmatureData("a", first);
    std::shared_ptr<const engine::ArmatureData> held = manager->getArmatureData("a");
    manager->addArmatureData("a", second);
    EXPECT_EQ(manager->getArmatureCount(), 1u);
    EXPECT_FLOAT_EQ(manager->getArmatureData("a")->dataVersion, 2.0f);
    EXPECT_FLOAT_EQ(held->dataVersion, 1.0f);  // what was handed out stays whole
    manager->removeArmatureData("a");
    EXPECT_EQ(manager->getArmatureData("a"), nullptr);
    manager->addTextureData("t", std::make_shared<engine::TextureData>());
    manager->addAnimationData("m", std::make_shared<engine::AnimationData>());
    EXPECT_NE(manager->getTextureData("t"), nullptr);
    EXPECT_NE(manager->getAnimationData("m"), nullptr);
    manager->removeTextureData("t");
    manager->removeAnimationData("m");
    // The counts are unsigned, so their sum is zero only when both maps are empty.
    EXPECT_EQ(manager->getTextureCount() + manager->getAnimationCount(), 0u);
}

// Follows one file through loading, a repeated load and removal. The manager has to remember the
// origin of each record, since removal takes out just those still belonging to that file.
TEST_F(ArmatureDataManagerTest, LoadsAFileOnceRecordsItsSheetsAndRemovesWhatItBrought) {
    test_support::TempFolder folder("armature-manager");
    const std::string file = folder.write("actors/hero.ExportJson", heroText());
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    // The temporary folder holds only the JSON, without the sprite sheet it names. Automatic
    // loading is turned off, while the sheet paths are still recorded.
    manager->setAutoLoadSpriteFile(false);
    ASSERT_TRUE(manager->addArmatureFileInfo(file));
    EXPECT_TRUE(manager->isArmatureFileLoaded(file));
    EXPECT_NE(manager->getArmatureData("hero"), nullptr);
    EXPECT_NE(manager->getAnimationData("hero"), nullptr);
    EXPECT_EQ(manager->getTextureCount(), 5u);
    const auto sheets = manager->getSpriteSheets(file);
    ASSERT_EQ(sheets.size(), 1u);
    // Sheet names are resolved against the folder of the armature file, here "actors", and the
    // picture path is the plist path with its extension exchanged for .png.
    EXPECT_EQ(sheets[0].first, folder.path() + "/actors/hero0.plist");
    EXPECT_EQ(sheets[0].second, folder.path() + "/actors/hero0.png");
    // A repeated load succeeds without adding anything, so the sheet is still listed once.
    EXPECT_TRUE(manager->addArmatureFileInfo(file));  // once
    EXPECT_EQ(manager->getSpriteSheets(file).size(), 1u);

    // A record another file replaced stays when the first file goes.
    manager->addTextureData("hero_head", std::make_shared<engine::TextureData>(), "other.json");
    manager->removeArmatureFileInfo(file);
    EXPECT_FALSE(manager->isArmatureFileLoaded(file));
    EXPECT_EQ(manager->getArmatureData("hero"), nullptr);
    EXPECT_EQ(manager->getTextureCount(), 1u);
    EXPECT_NE(manager->getTextureData("hero_head"), nullptr);

    // Broken content, an extension that is not accepted and a missing file each return false, and
    // none of them leaves an armature behind.
    EXPECT_FALSE(manager->addArmatureFileInfo(folder.write("broken.json", "{\"armature_data\": [")));
    EXPECT_FALSE(manager->addArmatureFileInfo(folder.write("hero.txt", "{}")));
    EXPECT_FALSE(manager->addArmatureFileInfo(folder.path() + "/missing.json"));
    EXPECT_EQ(manager->getArmatureCount(), 0u);
}

}  // namespace
