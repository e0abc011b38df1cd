/*
 * Checks the binary armature format from both the writing and the reading side. writeFixture
 * builds a small file in memory with BitWriter, and the order of its writes is the layout the
 * reader has to follow. The tests read that file whole, cut short, under different versions and
 * options and on two threads, and read hand-built files with false counts. Others pass contents
 * through BinaryArmatureWriter and back, or register a file's records with the shared
 * ArmatureDataManager. The numbers written in the fixture come back as expected values in the
 * tests, so both have to change together.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureJsonReader.h"
#include "src/engine_ext/BinaryArmatureReader.h"
#include "src/engine_ext/BinaryArmatureWriter.h"
#include "src/engine_ext/BitWriter.h"
#include "tests/support/FileBytes.h"

namespace {

using engine::ArmatureFileContents;
using Bytes = std::vector<unsigned char>;

// Bones and key frames both begin with these fields: position, z order, skews, scales and a colour
// flag. The four colour numbers follow only when the flag is true, in the order alpha, red, green,
// blue; a reader that took them regardless would misread everything after them.
void node(BitWriter& w, float x, float y, int z, float kX, float kY, float cX, float cY, bool color = false) {
    w.WriteFloat(x), w.WriteFloat(y), w.WriteInt(z), w.WriteFloat(kX), w.WriteFloat(kY), w.WriteFloat(cX),
        w.WriteFloat(cY), w.WriteBool(color);
    if (color) w.WriteInt(128), w.WriteInt(10), w.WriteInt(20), w.WriteInt(30);
}

// After the node fields come tween easing, display index, blend type, tween flag, event name and
// `last`, whose meaning depends on the armature's version. kX ends up in skewX, which lets the
// version test choose the skews of two neighbouring frames.
void frame(BitWriter& w, float kX, int last, const std::string& event = std::string()) {
    node(w, 1.5f, -2.0f, 1, kX, 0.0f, 1.0f, 1.0f);
    w.WriteInt(3), w.WriteInt(1), w.WriteInt(0), w.WriteBool(true), w.WriteString(event), w.WriteInt(last);
}

// One record of each kind, written field by field as the format lays them out. `version` is the
// armature's; `last` are the two frames' last fields (frame indexes, or durations in old data).
struct Fixture {
    Bytes bytes;
    size_t sheetsAt = 0;  // where the sheet list starts
};

// The default skews, 0.25 and 0.5, are less than half a turn apart, so the short-way rule for old
// versions leaves them alone. A test that wants the rule to act passes its own pair.
Fixture writeFixture(float version, int last0, int last1, float kX0 = 0.25f, float kX1 = 0.5f) {
    BitWriter w;
    w.WriteInt(1);  // armatures
    w.WriteString("hero"), w.WriteFloat(version), w.WriteInt(2);
    node(w, 10.0f, 20.0f, 2, 0.1f, 0.2f, 1.5f, 0.5f, true);
    // A bone's name and parent come after its node fields, then its number of displays. Each
    // display starts with a type that decides what follows: 0 has a name and six skin floats, 1 a
    // name, 2 a plist.
    w.WriteString("body"), w.WriteString(""), w.WriteInt(4);
    // The skin floats run x, y, scale x, scale y, skew x, skew y, so scales come before skews
    // here, while the node fields put skews first. All six values differ, so a swapped pair shows
    // up in the checks.
    w.WriteInt(0), w.WriteString("body.png"), w.WriteFloat(1.0f), w.WriteFloat(2.0f), w.WriteFloat(0.5f),
        w.WriteFloat(0.75f), w.WriteFloat(0.3f), w.WriteFloat(0.4f);
    w.WriteInt(1), w.WriteString("wing");
    w.WriteInt(2), w.WriteString("fire.plist");
    w.WriteInt(7);  // unknown: an empty sprite display, nothing more stored
    node(w, 0.0f, 5.0f, -1, 0.0f, 0.0f, 1.0f, 1.0f);
    w.WriteString("head"), w.WriteString("body"), w.WriteInt(0);
    w.WriteInt(1);  // animations
    w.WriteString("hero"), w.WriteInt(1);
    // A movement's numbers come before its name: loop, durationTween, durationTo, duration, scale
    // and tween easing, then the number of bones it moves.
    w.WriteBool(false), w.WriteInt(24), w.WriteInt(3), w.WriteInt(12), w.WriteFloat(1.25f), w.WriteInt(2);
    w.WriteString("attack"), w.WriteInt(1);
    w.WriteFloat(0.125f), w.WriteString("body"), w.WriteInt(2);
    frame(w, kX0, last0, "hit");
    frame(w, kX1, last1);
    w.WriteInt(1);  // textures
    w.WriteString("body"), w.WriteFloat(32.0f), w.WriteFloat(48.0f), w.WriteFloat(0.5f), w.WriteFloat(0.25f);
    // One contour of two vertices, stored as x, y pairs: (-1, 2) and (3, -4).
    w.WriteInt(1), w.WriteInt(2), w.WriteFloat(-1.0f), w.WriteFloat(2.0f), w.WriteFloat(3.0f), w.WriteFloat(-4.0f);
    Fixture fixture;
    // Records end on whole bytes, so this size is a clean split point: a file may stop here, and a
    // test can append another sheet list here.
    fixture.sheetsAt = w.GetBytes().size();
    w.WriteInt(3), w.WriteString("hero0.png"), w.WriteString("hero1"), w.WriteString("extra.png");
    fixture.bytes = w.GetBytes();
    return fixture;
}

bool read(const Bytes& bytes, ArmatureFileContents& out,
          const BinaryArmatureReader::Options& options = BinaryArmatureReader::Options()) {
    return BinaryArmatureReader::Read(bytes.data(), bytes.size(), options, out);
}

TEST(BinaryArmatureReaderTest, ReadsEveryRecordKind) {
    ArmatureFileContents contents;
    // At version 1.6 the last fields 0 and 12 are frame indexes and come back unchanged as the two
    // frameIDs.
    ASSERT_TRUE(read(writeFixture(1.6f, 0, 12).bytes, contents));
    ASSERT_EQ(contents.armatures.size(), 1u);
    const engine::ArmatureData& armature = *contents.armatures[0];
    EXPECT_EQ(armature.name, "hero");
    EXPECT_FLOAT_EQ(armature.dataVersion, 1.6f);
    ASSERT_EQ(armature.bones.size(), 2u);
    const engine::BoneData& body = armature.bones[0];
    EXPECT_EQ(body.name, "body");
    EXPECT_EQ(body.parentName, "");
    EXPECT_FLOAT_EQ(body.x, 10.0f);
    EXPECT_FLOAT_EQ(body.y, 20.0f);
    EXPECT_EQ(body.zOrder, 2);
    EXPECT_FLOAT_EQ(body.skewX, 0.1f);
    EXPECT_FLOAT_EQ(body.skewY, 0.2f);
    EXPECT_FLOAT_EQ(body.scaleX, 1.5f);
    EXPECT_FLOAT_EQ(body.scaleY, 0.5f);
    EXPECT_TRUE(body.isUseColorInfo);
    EXPECT_EQ(body.a, 128);
    EXPECT_EQ(body.r, 10);
    EXPECT_EQ(body.g, 20);
    EXPECT_EQ(body.b, 30);
    ASSERT_EQ(body.displays.size(), 4u);
    EXPECT_EQ(body.displays[0].displayName, "body.png");
    EXPECT_FLOAT_EQ(body.displays[0].skinData.x, 1.0f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.y, 2.0f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.scaleX, 0.5f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.scaleY, 0.75f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.skewX, 0.3f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.skewY, 0.4f);
    EXPECT_EQ(body.displays[1].displayType, 1);
    EXPECT_EQ(body.displays[1].displayName, "wing");
    EXPECT_EQ(body.displays[2].displayType, 2);
    EXPECT_EQ(body.displays[2].plist, "fire.plist");
    EXPECT_EQ(body.displays[3].displayType, 7);
    // This also shows that the unknown display type took no further bytes: had the reader consumed
    // anything for it, the second bone's fields would have shifted.
    EXPECT_EQ(armature.bones[1].parentName, "body");
    EXPECT_FALSE(armature.bones[1].isUseColorInfo);
    EXPECT_EQ(armature.bones[1].a, 255);  // defaults stay without colour fields

    ASSERT_EQ(contents.animations.size(), 1u);
    ASSERT_EQ(contents.animations[0]->movements.size(), 1u);
    const engine::MovementData& attack = contents.animations[0]->movements[0];
    EXPECT_EQ(attack.name, "attack");
    EXPECT_FALSE(attack.loop);
    EXPECT_EQ(attack.durationTween, 24);
    EXPECT_EQ(attack.durationTo, 3);
    EXPECT_EQ(attack.duration, 12);
    EXPECT_FLOAT_EQ(attack.scale, 1.25f);
    EXPECT_EQ(attack.tweenEasing, 2);
    ASSERT_EQ(attack.bones.size(), 1u);
    EXPECT_FLOAT_EQ(attack.bones[0].delay, 0.125f);
    ASSERT_EQ(attack.bones[0].frames.size(), 2u);
    const engine::FrameData& hit = attack.bones[0].frames[0];
    EXPECT_FLOAT_EQ(hit.x, 1.5f);
    EXPECT_EQ(hit.zOrder, 1);
    EXPECT_EQ(hit.tweenEasing, 3);
    EXPECT_EQ(hit.displayIndex, 1);
    EXPECT_EQ(hit.blendType, 0);
    EXPECT_TRUE(hit.isTween);
    EXPECT_EQ(hit.event, "hit");
    EXPECT_EQ(hit.frameID, 0);
    EXPECT_EQ(attack.bones[0].frames[1].frameID, 12);

    ASSERT_EQ(contents.textures.size(), 1u);
    const engine::TextureData& texture = *contents.textures[0];
    EXPECT_EQ(texture.name, "body");
    EXPECT_FLOAT_EQ(texture.width, 32.0f);
    EXPECT_FLOAT_EQ(texture.height, 48.0f);
    EXPECT_FLOAT_EQ(texture.pivotX, 0.5f);
    EXPECT_FLOAT_EQ(texture.pivotY, 0.25f);
    ASSERT_EQ(texture.contours.size(), 1u);
    EXPECT_EQ(texture.contours[0].vertices, (std::vector<engine::Vec2>{{-1.0f, 2.0f}, {3.0f, -4.0f}}));
    EXPECT_EQ(contents.spriteSheets, (std::vector<std::string>{"hero0.png", "hero1", "extra.png"}));
}

TEST(BinaryArmatureReaderTest, VersionsShapeTheKeyFrames) {
    struct Case {
        float version;
        int last0, last1;
        std::vector<int> frameIDs;
        float firstSkew;
    };
    // From 3.0 straight to -3.0 is a change of 6.0 radians, nearly a full turn. Taking 2 pi off
    // the first skew gives about -3.2832, and from there -3.0 is only 0.2832 away.
    const float kLongWay = 3.0f - 2.0f * 3.14159265f;  // 3.0 then -3.0: the earlier one turns the short way
    const Case cases[] = {
        {0.2f, 4, 6, {0, 4, 10}, kLongWay},  // durations: indexes 0, d1, and a copy at d1 + d2
        {0.3f, 0, 8, {0, 8}, kLongWay},      // frame indexes from 0.3
        {0.99f, 0, 8, {0, 8}, kLongWay},
        {1.0f, 0, 8, {0, 8}, 3.0f},  // skews as written from 1.0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ArmatureFileContents contents;
        ASSERT_TRUE(read(writeFixture(c.version, c.last0, c.last1, 3.0f, -3.0f).bytes, contents));
        const std::vector<engine::FrameData>& frames = contents.animations[0]->movements[0].bones[0].frames;
        std::vector<int> ids;
        for (const engine::FrameData& f : frames) ids.push_back(f.frameID);
        // Comparing the whole list checks the frame count too: version 0.2 makes three frames out
        // of two records, the other versions two.
        EXPECT_EQ(ids, c.frameIDs);
        // The turned skew comes out of a subtraction with 2 pi, so it is compared within an
        // absolute tolerance. The last frame keeps its -3.0 at each version, since only the
        // earlier one of a pair is turned.
        EXPECT_NEAR(frames[0].skewX, c.firstSkew, 1e-5f);
        EXPECT_FLOAT_EQ(frames.back().skewX, -3.0f);
    }
}

TEST(BinaryArmatureReaderTest, AnyCutShortFileFailsWholeExceptBeforeTheSheetList) {
    const Fixture fixture = writeFixture(1.6f, 0, 12);
    // Tries each proper prefix from one byte up to one byte short of the whole file; the empty
    // file is left to the read at the end. A failed read must leave the three record lists empty,
    // so that a caller never sees half an armature.
    for (size_t size = 1; size < fixture.bytes.size(); ++size) {
        ArmatureFileContents contents;
        const Bytes cut(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<long>(size));
        if (size == fixture.sheetsAt) {
            // A file that ends where the sheet list would start simply names no sheets.
            EXPECT_TRUE(read(cut, contents));
            EXPECT_TRUE(contents.spriteSheets.empty());
            continue;
        }
        EXPECT_FALSE(read(cut, contents)) << size;
        EXPECT_TRUE(contents.armatures.empty() && contents.animations.empty() && contents.textures.empty()) << size;
    }
    ArmatureFileContents contents;
    EXPECT_FALSE(BinaryArmatureReader::Read(nullptr, 0, BinaryArmatureReader::Options(), contents));
}

TEST(BinaryArmatureReaderTest, LyingCountsFailBeforeAnythingIsAllocated) {
    // Counts far beyond what the data could hold, at every level; each file is a few bytes.
    std::vector<Bytes> files;
    // Each level writes a valid start and then puts the false count one list further on:
    // armatures, bones, displays, movements, key frames, vertices. One file is stored per level,
    // so the index in `files` is the level named in the failure message.
    for (int level = 0; level < 6; ++level) {
        BitWriter w;
        const int lie = 0x7fffffff;
        if (level == 0) w.WriteInt(lie);
        if (level >= 1) w.WriteInt(1), w.WriteString("a"), w.WriteFloat(1.0f);
        if (level == 1) w.WriteInt(lie);
        if (level == 2)
            w.WriteInt(1), node(w, 0, 0, 0, 0, 0, 1, 1), w.WriteString("b"), w.WriteString(""), w.WriteInt(lie);
        // Levels 3 to 5 give the armature no bones and open one animation, so the next number read
        // is its movement count.
        if (level >= 3) w.WriteInt(0), w.WriteInt(1), w.WriteString("m");
        if (level == 3) w.WriteInt(lie);
        // 1000 is a modest number, but no bytes follow it, so this count is false because of the
        // data left and not because of its size.
        if (level == 4)
            w.WriteInt(1), w.WriteBool(true), w.WriteInt(1), w.WriteInt(1), w.WriteInt(1), w.WriteFloat(1.0f),
                w.WriteInt(0), w.WriteString("x"), w.WriteInt(1), w.WriteFloat(0.0f), w.WriteString("b"),
                w.WriteInt(1000);
        // A negative vertex count must fail as well; converted to an unsigned size, -5 would
        // become a huge number.
        if (level == 5)
            w.WriteInt(0), w.WriteInt(1), w.WriteString("t"), w.WriteFloat(1), w.WriteFloat(1), w.WriteFloat(0),
                w.WriteFloat(0), w.WriteInt(1), w.WriteInt(-5);
        files.push_back(w.GetBytes());
    }
    for (size_t i = 0; i < files.size(); ++i) {
        ArmatureFileContents contents;
        EXPECT_FALSE(read(files[i], contents)) << "level " << i;
    }
}

TEST(BinaryArmatureReaderTest, SheetListEndsAtAnEmptyNameAndIsSkippedWhenNotWanted) {
    Fixture fixture = writeFixture(1.6f, 0, 12);
    BitWriter sheets;
    // The count promises three names, but the empty second one ends the list, so b.png is dropped
    // and the read still succeeds.
    sheets.WriteInt(3), sheets.WriteString("a.png"), sheets.WriteString(""), sheets.WriteString("b.png");
    Bytes bytes(fixture.bytes.begin(), fixture.bytes.begin() + static_cast<long>(fixture.sheetsAt));
    bytes.insert(bytes.end(), sheets.GetBytes().begin(), sheets.GetBytes().end());
    ArmatureFileContents contents;
    ASSERT_TRUE(read(bytes, contents));
    EXPECT_EQ(contents.spriteSheets, std::vector<std::string>{"a.png"});

    BinaryArmatureReader::Options options;
    options.withSpriteSheets = false;
    // Positions double: the bone moves from (10, 20) to (20, 40), the skin's x from 1 to 2 and the
    // first frame's x from 1.5 to 3.
    options.read.positionScale = 2.0f;
    options.read.fileFolder = "actors/hero/";
    // Reads into contents that still hold the first result. The checks below look at index 0 and
    // at an empty sheet list, so they pass only if a read replaces what was there and does not
    // append to it.
    ASSERT_TRUE(read(fixture.bytes, contents, options));
    EXPECT_TRUE(contents.spriteSheets.empty());
    const engine::BoneData& body = contents.armatures[0]->bones[0];
    EXPECT_FLOAT_EQ(body.x, 20.0f);
    EXPECT_FLOAT_EQ(body.y, 40.0f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.x, 2.0f);
    EXPECT_FLOAT_EQ(body.displays[0].skinData.scaleX, 0.5f);  // scales are not positions
    EXPECT_EQ(body.displays[2].plist, "actors/hero/fire.plist");
    EXPECT_FLOAT_EQ(contents.animations[0]->movements[0].bones[0].frames[0].x, 3.0f);
    EXPECT_FLOAT_EQ(contents.textures[0]->contours[0].vertices[0].x, -1.0f);  // contours are not scaled
}

TEST(BinaryArmatureReaderTest, WriterAndReaderAgreeOnTheHeroExport) {
    const std::string text = test_support::readFile(std::string(BRAMBLE_SOURCE_DIR) +
                                                    "/demo/world/animations/armature/hero/hero.ExportJson");
    ArmatureFileContents fromJson, fromBinary;
    std::string reason;
    ASSERT_TRUE(
        engine::ArmatureJsonReader::read(text.data(), text.size(), engine::ArmatureReadOptions(), fromJson, reason));
    const Bytes bytes = BinaryArmatureWriter::Write(fromJson);
    ASSERT_TRUE(read(bytes, fromBinary));
    EXPECT_EQ(fromBinary, fromJson);
    // The second half of the round trip: contents that compare equal must also be written as the
    // same bytes.
    EXPECT_EQ(BinaryArmatureWriter::Write(fromBinary), bytes);

    // Old data goes back to durations and comes in again as the same frames.
    ArmatureFileContents old;
    ASSERT_TRUE(read(writeFixture(0.2f, 4, 6).bytes, old));
    ArmatureFileContents again;
    // The old contents hold frames 0, 4 and 10, the last being the copy the reader added. The
    // writer has to store two durations, 4 and 6; storing the copy as a third record would bring
    // back four frames.
    ASSERT_TRUE(read(BinaryArmatureWriter::Write(old), again));
    EXPECT_EQ(again, old);
}

// Each read keeps its own data version: old and new files read at once on two threads never mix.
TEST(BinaryArmatureReaderTest, TwoThreadsReadingFilesOfTwoVersions) {
    const Bytes old = writeFixture(0.2f, 4, 6).bytes;
    const Bytes current = writeFixture(1.6f, 0, 12).bytes;
    // The frame count tells the versions apart: the duration rule makes three frames of two
    // records, the index rule two. A version leaking from one thread to the other would change the
    // count. The failed read is tested first, so empty contents are never indexed.
    auto reader = [](const Bytes& bytes, size_t frames, int* failures) {
        for (int i = 0; i < 300; ++i) {
            ArmatureFileContents contents;
            if (!read(bytes, contents) || contents.animations[0]->movements[0].bones[0].frames.size() != frames)
                ++*failures;
        }
    };
    // Each counter is written by one thread and read only after both joins, so neither needs to be
    // atomic. The joins also keep the two byte buffers, passed by reference, alive for as long as
    // the threads run.
    int oldFailures = 0, currentFailures = 0;
    std::thread a(reader, std::cref(old), 3u, &oldFailures);
    std::thread b(reader, std::cref(current), 2u, &currentFailures);
    a.join();
    b.join();
    EXPECT_EQ(oldFailures, 0);
    EXPECT_EQ(currentFailures, 0);
}

TEST(BinaryArmatureReaderTest, RegistersEveryRecordOfACompleteFileOnly) {
    // The manager is shared by the whole process, so the test starts from a new instance and
    // destroys it at the end; otherwise the count checks would depend on what ran before.
    engine::ArmatureDataManager::destroyInstance();
    engine::ArmatureDataManager& manager = *engine::ArmatureDataManager::getInstance();
    const Fixture fixture = writeFixture(1.6f, 0, 12);
    // Starts non-empty to show that even a failed call clears the caller's list.
    std::vector<std::string> sheets{"stale"};
    // Forty bytes end long before the sheet list, so this is a cut that has to fail, and nothing
    // may be registered from it.
    const Bytes cut(fixture.bytes.begin(), fixture.bytes.begin() + 40);
    EXPECT_FALSE(BinaryArmatureReader::AddDataFromBFile(cut.data(), cut.size(), "animations/armature/a/b.barmature",
                                                        BinaryArmatureReader::Options(), manager, sheets));
    EXPECT_EQ(manager.getArmatureCount() + manager.getAnimationCount() + manager.getTextureCount(), 0u);
    EXPECT_TRUE(sheets.empty());

    ASSERT_TRUE(BinaryArmatureReader::AddDataFromBFile(fixture.bytes.data(), fixture.bytes.size(),
                                                       "animations/armature/a/b.barmature",
                                                       BinaryArmatureReader::Options(), manager, sheets));
    ASSERT_NE(manager.getArmatureData("hero"), nullptr);
    // The options name no folder; the prefix is taken from the file path given to the call.
    EXPECT_EQ(manager.getArmatureData("hero")->bones[0].displays[2].plist, "animations/armature/a/fire.plist");
    EXPECT_NE(manager.getAnimationData("hero"), nullptr);
    EXPECT_NE(manager.getTextureData("body"), nullptr);
    EXPECT_EQ(sheets, (std::vector<std::string>{"hero0.png", "hero1", "extra.png"}));
    // Where the sheets are: the file's folder, each name before its last ".", ".plist" and ".png".
    const std::string folder = engine::armatureFileFolder("animations/armature/a/b.barmature");
    // "hero0.png" loses its ending before the new one is added, while "hero1" has no dot and is
    // used whole.
    EXPECT_EQ(engine::armatureSheetPath(folder, sheets[0], ".plist"), "animations/armature/a/hero0.plist");
    EXPECT_EQ(engine::armatureSheetPath(folder, sheets[0], ".png"), "animations/armature/a/hero0.png");
    EXPECT_EQ(engine::armatureSheetPath(folder, sheets[1], ".plist"), "animations/armature/a/hero1.plist");
    EXPECT_EQ(engine::armatureFileFolder("b.barmature"), "");
    // Removing by the path used at registration takes out the armature, the animation and the
    // texture together.
    manager.removeArmatureFileInfo("animations/armature/a/b.barmature");
    EXPECT_EQ(manager.getArmatureCount() + manager.getAnimationCount() + manager.getTextureCount(), 0u);
    engine::ArmatureDataManager::destroyInstance();
}

}  // namespace
