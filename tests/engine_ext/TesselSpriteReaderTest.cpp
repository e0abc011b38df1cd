/*
 * Checks that sprite data is read correctly from its binary and text forms, and that damaged data
 * leaves a usable partial result. `SpriteFile` writes one binary sprite with deliberate oddities
 * and notes where its records end, so the reader tests can compare the result field by field and
 * cut the bytes at known places. The manager tests put such data under a temporary search path and
 * load it by sprite name, watching the returned pointers, the loaded count and the log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "src/engine_ext/BitWriter.h"
#include "src/engine_ext/TesseraeSpriteManager.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

// A small sprite: two images, three modules, two frames (one naming a module that is not there), and
// two animations (one naming a frame that is not there). Record boundaries are noted as written.
struct SpriteFile {
    BitWriter w;
    // Thirteen offsets in file order: 0 ends the header with the image count, 1 and 2 the images,
    // 3 the module count, 4 to 6 the modules, 7 the frame count, 8 and 9 the frames, 10 the
    // animation count, 11 and 12 the animations. The cut tests index into this list, so a new
    // record shifts their numbers.
    std::vector<size_t> boundaries;

    void mark() { boundaries.push_back(w.GetBytes().size()); }

    SpriteFile() {
        w.WriteString("tool name");
        w.WriteInt(2);   // part capacity, smaller than the largest frame
        w.WriteInt(14);  // batch layer beyond the ten that exist
        w.WriteInt(2);
        mark();
        w.WriteInt(5), w.WriteInt(0xFF00FF), w.WriteString("body.png");
        mark();
        w.WriteInt(7), w.WriteInt(0), w.WriteString("a-file-name-well-beyond-thirty-one-bytes.png");
        mark();
        w.WriteInt(3);
        mark();
        // Ids come out of order and one is repeated, so three records must end up as two modules.
        for (int id : {20, 10, 20}) {  // the second 20 replaces the first
            w.WriteInt(id), w.WriteInt(id == 10 ? 1 : 0), w.WriteInt(1), w.WriteInt(2), w.WriteInt(30), w.WriteInt(40),
                w.WriteString(id == 10 ? "" : "arm");
            mark();
        }
        w.WriteInt(2);
        mark();
        // Frame 1: three parts, the last names module 99, which resolves to the smallest id (10).
        w.WriteInt(1), w.WriteString("hit"), w.WriteInt(3);
        // A part is module id, x, y, flags and the module id again.
        for (int module : {10, 20, 99})
            w.WriteInt(module), w.WriteInt(-4), w.WriteInt(6), w.WriteInt(2), w.WriteInt(module);
        mark();
        w.WriteInt(2), w.WriteString(""), w.WriteInt(0);
        mark();
        w.WriteInt(2);
        mark();
        // After id, name and step count, a step is x, y, duration and frame id: the first is
        // offset (1, -1) for 3 ticks of frame 2.
        w.WriteInt(100), w.WriteString("walk"), w.WriteInt(2);
        w.WriteInt(1), w.WriteInt(-1), w.WriteInt(3), w.WriteInt(2);
        w.WriteInt(0), w.WriteInt(0), w.WriteInt(4), w.WriteInt(55);  // frame 55 resolves to frame 1
        mark();
        w.WriteInt(101), w.WriteString("idle"), w.WriteInt(0);
        mark();
    }
    const char* data() const { return reinterpret_cast<const char*>(w.GetBytes().data()); }
};

TEST(TesselSpriteReaderTest, ReadsEveryRecordKindAndResolvesReferences) {
    SpriteFile file;
    TesselSpriteInfo info;
    ASSERT_TRUE(info.LoadFromBFile(file.data(), file.w.GetBytes().size()));
    // The 14 in the header is brought down to 9, the last of ten layers counted from zero.
    EXPECT_EQ(info.batchLayer, 9);
    EXPECT_EQ(info.partCapacity, 3);  // the largest frame, not the header's 2
    ASSERT_EQ(info.images.size(), 2u);
    EXPECT_STREQ(info.images.at(5)->fileName, "body.png");
    EXPECT_EQ(info.images.at(5)->transparentColor, 0xFF00FF);
    // The longer file name is cut to 31 characters.
    EXPECT_EQ(std::string(info.images.at(7)->fileName).size(), 31u);
    ASSERT_EQ(info.modules.size(), 2u);
    EXPECT_EQ(info.modules.at(10)->imageIndex, 1);
    // An empty name in the file is kept as a null pointer, not as an empty string, so callers must
    // test before reading it.
    EXPECT_EQ(info.modules.at(10)->name, nullptr);
    EXPECT_EQ(*info.modules.at(20)->name, "arm");
    const TesselFrameInfo& hit = *info.frames.at(1);
    EXPECT_EQ(*hit.name, "hit");
    ASSERT_EQ(hit.parts.size(), 3u);
    EXPECT_EQ(hit.parts[1].module, info.modules.at(20).get());
    // The id stays as written even though the pointer beside it was resolved to another module.
    EXPECT_EQ(hit.parts[2].moduleId, 99);
    EXPECT_EQ(hit.parts[2].module, info.modules.at(10).get());
    EXPECT_EQ(hit.parts[0].x, -4);
    EXPECT_EQ(hit.parts[0].flags, TesselFramePartInfo::kFlipX);
    EXPECT_EQ(info.frames.at(2)->name, nullptr);
    ASSERT_EQ(info.animations.size(), 2u);
    const TesselAnimInfo* walk = info.FindAnimation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->steps.size(), 2u);
    EXPECT_EQ(walk->steps[0].frame, info.frames.at(2).get());
    EXPECT_EQ(walk->steps[0].duration, 3);
    EXPECT_EQ(walk->steps[1].frame, info.frames.at(1).get());
    EXPECT_EQ(info.FindAnimation("idle")->steps.size(), 0u);
}

TEST(TesselSpriteReaderTest, SevenBytesAreACompleteEmptySprite) {
    // One byte for each field of the shortest file: tool name, part capacity, batch layer and the
    // counts of images, modules, frames and animations. The expectations show that these bytes
    // read as zero.
    const char bytes[] = {1, 1, 1, 1, 1, 1, 1};
    TesselSpriteInfo info;
    EXPECT_TRUE(info.LoadFromBFile(bytes, sizeof(bytes)));
    EXPECT_EQ(info.partCapacity, 0);
    EXPECT_TRUE(info.images.empty() && info.modules.empty() && info.frames.empty() && info.animations.empty());
}

// Cut at every record boundary and inside every record: the records before the cut stay whole, the
// one it falls in is dropped.
TEST(TesselSpriteReaderTest, ACutFileKeepsTheWholeRecordsBeforeTheCut) {
    SpriteFile file;
    const size_t size = file.w.GetBytes().size();
    // The full size is left out, so each pass lacks at least one byte and the load has to report
    // failure.
    for (size_t cut = 0; cut < size; ++cut) {
        TesselSpriteInfo info;
        std::string record;
        EXPECT_FALSE(info.LoadFromBFile(file.data(), cut, &record)) << cut;
        EXPECT_FALSE(record.empty());
        // Counts the records that end at or before the cut. The header is the first of them, so a
        // cut inside the second image gives whole = 2 and one image expected.
        size_t whole = 0;
        for (size_t b : file.boundaries) whole += b <= cut ? 1 : 0;
        // Records counted as the file lists them: images, modules (three, one replacing), frames, animations.
        const size_t images = std::min<size_t>(whole >= 1 ? whole - 1 : 0, 2);
        EXPECT_EQ(info.images.size(), images) << cut;
        // References must be resolved even after a failed load, since a kept frame or animation
        // may still be drawn.
        for (const auto& frame : info.frames)
            for (const auto& part : frame.second->parts) EXPECT_NE(part.module, nullptr);
        for (const auto& anim : info.animations)
            for (const auto& step : anim->steps) EXPECT_NE(step.frame, nullptr);
        // boundaries[7] ends the frame count, [8] the first frame, [9] the second.
        if (cut < file.boundaries[8]) {
            EXPECT_TRUE(info.frames.empty()) << cut;
        }
        // Both frames are complete from here on. At most one animation can be, because the last
        // one ends at the file's full size, which the loop does not reach.
        if (cut >= file.boundaries[9]) {
            EXPECT_EQ(info.frames.size(), 2u);
            EXPECT_LE(info.animations.size(), 1u);
        }
    }
}

TEST(TesselSpriteReaderTest, ALyingCountIsRefusedBeforeAnythingIsAllocated) {
    BitWriter w;
    // Empty tool name, capacity, batch layer, no images and no modules, which makes the next
    // integer the frame count. Nothing follows it, so the claimed frames cannot be there.
    w.WriteString(""), w.WriteInt(0), w.WriteInt(0), w.WriteInt(0), w.WriteInt(0);
    w.WriteInt(2000000000);  // frames
    TesselSpriteInfo info;
    std::string record;
    EXPECT_FALSE(info.LoadFromBFile(reinterpret_cast<const char*>(w.GetBytes().data()), w.GetBytes().size(), &record));
    EXPECT_EQ(record, "frame count");
}

class TesseraeSpriteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Sprite names are looked up relative to the temporary folder. Dropping the cached entries
        // afterwards keeps earlier lookups from answering for it.
        engine::FileUtils::getInstance()->setSearchPaths({folder.path() + "/"});
        engine::FileUtils::getInstance()->purgeCachedEntries();
    }
    // The file utilities are shared by the process, so the search path into this test's folder
    // must not outlast the test.
    void TearDown() override { engine::FileUtils::destroyInstance(); }

    void write(const std::string& name, const std::string& bytes) {
        // Sprite names contain folders, which have to exist before the file can be opened for
        // writing.
        std::filesystem::create_directories(std::filesystem::path(folder.path() + "/" + name).parent_path());
        test_support::writeFile(folder.path() + "/" + name, bytes);
    }

    test_support::TempFolder folder{"tessel"};
    engine::LogRecorder log;
    TesseraeSpriteManager manager;
};

TEST_F(TesseraeSpriteManagerTest, LoadsByNameOnceAndKeepsMissingOnesEmpty) {
    SpriteFile file;
    write("animations/monster/bat/bat.bsprite", std::string(file.data(), file.w.GetBytes().size()));
    // The last part of the name is used twice: "monster/bat" is read from
    // "animations/monster/bat/bat.bsprite". The final argument picks the binary form, and false
    // picks the ".sprite" text.
    TesselSpriteInfo* bat = manager.GetSpriteInfo("monster/bat", 3, true);
    ASSERT_NE(bat, nullptr);
    EXPECT_EQ(bat->name, "monster/bat");
    EXPECT_EQ(bat->animations.size(), 2u);
    EXPECT_EQ(bat->batchLayer, 9);  // the file's own layer replaces the batch number's
    // The second request gives another batch number yet returns the same object, so the first load
    // decides.
    EXPECT_EQ(manager.GetSpriteInfo("monster/bat", 0, true), bat);

    TesselSpriteInfo* missing = manager.GetSpriteInfo("monster/ghost", 3, true);
    ASSERT_NE(missing, nullptr);
    // With no file to supply a layer, it comes from the batch number less one: 3 gives 2.
    EXPECT_EQ(missing->batchLayer, 2);
    EXPECT_TRUE(missing->frames.empty());
    EXPECT_EQ(manager.GetSpriteInfo("monster/ghost", 0, true), missing);
    EXPECT_EQ(manager.GetSpriteInfo("", 0, true), nullptr);
    EXPECT_EQ(manager.GetSpriteInfo(nullptr, 0, true), nullptr);
    // The bat and the ghost count, the ghost because its empty entry is kept. The empty and null
    // names add nothing.
    EXPECT_EQ(manager.GetLoadedCount(), 2u);

    // A damaged file is logged by name and record; what came before the damage stays.
    write("animations/cut/cut.bsprite", std::string(file.data(), file.boundaries[5] + 1));
    // The bytes end one past the second module, so both images are whole and the third module
    // record is the damaged one.
    TesselSpriteInfo* cut = manager.GetSpriteInfo("cut", 0, true);
    EXPECT_EQ(cut->images.size(), 2u);
    EXPECT_TRUE(log.contains("animations/cut/cut.bsprite: damaged module record"));
}

TEST_F(TesseraeSpriteManagerTest, ReadsTheTextForm) {
    write("animations/npc/npc.sprite",
          "// a sprite\n"
          "{\n"
          "IMAGE 0x0001 \".\\npc.png\" TRANSP 0x00FF00FF\n"
          "MODULES\n"
          "{\n"
          "MD 0x1000\tMD_IMAGE\t0\t4\t8\t16\t32\t\"head\"\n"
          "MD 0x1001\tMD_IMAGE\t0\t20\t8\t16\t32\n"
          "MD broken line\n"
          "FRAME \"step\" // FRAME in a comment is not a keyword\n"
          "0x2000\n"
          "FM 0x1000\t0\t0\n"
          "FM 0x1001\t5\t-2\tFLIP_X\tFLIP_Y\n"
          "ANIM \"walk\"\n"
          "0x3000\n"
          "AF 0x2000\t4\t1\t2\n"
          "AF 0x7777\t2\t0\t0\n");
    // The values checked below also show that the leading ".\" of the image path is dropped and
    // that the "MD broken line" entry adds no module.
    TesselSpriteInfo* npc = manager.GetSpriteInfo("npc", 0, false);
    ASSERT_NE(npc, nullptr);
    ASSERT_EQ(npc->images.size(), 1u);
    EXPECT_STREQ(npc->images.at(1)->fileName, "npc.png");
    EXPECT_EQ(npc->images.at(1)->transparentColor, 0x00FF00FF);
    ASSERT_EQ(npc->modules.size(), 2u);
    EXPECT_EQ(*npc->modules.at(0x1000)->name, "head");
    ASSERT_EQ(npc->frames.size(), 1u);
    const TesselFrameInfo& step = *npc->frames.at(0x2000);
    EXPECT_EQ(*step.name, "step");
    ASSERT_EQ(step.parts.size(), 2u);
    EXPECT_EQ(step.parts[1].flags, TesselFramePartInfo::kFlipX | TesselFramePartInfo::kFlipY);
    EXPECT_EQ(step.parts[1].module, npc->modules.at(0x1001).get());
    EXPECT_EQ(npc->partCapacity, 2);
    const TesselAnimInfo* walk = npc->FindAnimation("walk");
    ASSERT_NE(walk, nullptr);
    ASSERT_EQ(walk->steps.size(), 2u);
    // The text form orders a step as frame, duration, x, y, unlike the binary form's x, y,
    // duration, frame, so "4 1 2" is 4 ticks at (1, 2).
    EXPECT_EQ(walk->steps[0].duration, 4);
    EXPECT_EQ(walk->steps[0].x, 1);
    EXPECT_EQ(walk->steps[1].frame, &step);  // an unknown frame id takes the smallest
    EXPECT_TRUE(log.contains("malformed lines were skipped"));
}

}  // namespace
