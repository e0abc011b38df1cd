/*
 * Checks the sprite frame cache against sheets installed in a temporary folder or built as text.
 * The tests load a sheet from a file or a parsed dictionary, look frames up by name, and then see
 * what remains after removals, purges and refusals. The frame cache and the texture cache behind
 * it are shared single instances, so the fixture destroys both after each test. Use is judged by
 * who still holds a frame, which is why the purge tests empty the autorelease pool first. Reading
 * sheets without adding them to the cache is also tried from several threads.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/PlistReader.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/sprites/SheetAtlas.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::PlistValue;
using engine::Rect;
using engine::Size;
using engine::SpriteFrame;
using engine::SpriteFrameCache;
using engine::Vec2;

// GoogleTest builds a new fixture object for each test, so each one has its own folder and fetches
// the cache afresh.
class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal assertion in SetUp keeps the test body from running, so no test works on a
        // folder or sheets that could not be made.
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(sprite_fixtures::installSheets(folder.path()));
        cache = SpriteFrameCache::getInstance();
    }
    void TearDown() override {
        // The frames hold textures, so their cache goes before the texture cache. The pool is
        // emptied last to drop what a test created without retaining it. The cache pointer must
        // not be used after this.
        SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    // Gives the texture the cache holds under this path, so it is the same object that sheets
    // loaded from files use. Removal by texture depends on that identity.
    engine::Texture2D* atlasTexture() { return engine::TextureCache::getInstance()->addImage(folder / "atlas.png"); }
    // The body is pasted in unchanged, so it must be well-formed on its own; an empty one gives an
    // empty frames dictionary. EXPECT is used because the ASSERT macros return without a value and
    // do not compile in a function that returns one.
    PlistValue sheetFromText(const std::string& framesBody, int format = 2) {
        const std::string text = "<plist><dict><key>frames</key><dict>" + framesBody +
                                 "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
                                 "</integer></dict></dict></plist>";
        PlistValue sheet;
        std::string error;
        EXPECT_TRUE(engine::PlistReader::parse(text.data(), text.size(), sheet, error)) << error;
        return sheet;
    }

    test_support::TempFolder folder{"engine-frames"};
    SpriteFrameCache* cache = nullptr;
};

struct ExpectedFrame {
    const char* name;
    Rect rect;
    bool rotated;
    Vec2 offset;
    Size original;
};

const ExpectedFrame kArrow{"arrow.png", Rect(0, 0, 8, 12), false, Vec2(0, 0), Size(8, 12)};
// The rectangle keeps the upright size of 8x12 although the frame lies turned in the texture,
// where it covers 12x8.
const ExpectedFrame kArrowRotated{"arrow_rot.png", Rect(10, 0, 8, 12), true, Vec2(0, 0), Size(8, 12)};
// Only 6x6 of a 10x10 picture is stored. The offset is the shift of the stored part's centre from
// the centre of the whole picture.
const ExpectedFrame kTrimmed{"trimmed.png", Rect(0, 14, 6, 6), false, Vec2(1, -1), Size(10, 10)};

TEST_F(SpriteFrameCacheTest, ReadsTheFramesOfEachSheetFormat) {
    // Formats 0 and 1 are expected without a rotated frame. Format 0 is paired with a texture
    // named like the sheet itself, the others share atlas.png. Format 3 has to stay last, because
    // the alias check after the loop looks at what the final sheet left in the cache.
    const struct {
        const char* sheet;
        const char* texture;
        std::vector<ExpectedFrame> frames;
    } sheets[] = {
        {"format0.plist", "format0.png", {kArrow, kTrimmed}},
        {"format1.plist", "atlas.png", {kArrow, kTrimmed}},
        {"format2.plist", "atlas.png", {kArrow, kArrowRotated, kTrimmed}},
        {"format3.plist", "atlas.png", {kArrow, kArrowRotated, kTrimmed}},
    };
    for (const auto& s : sheets) {
        SCOPED_TRACE(s.sheet);
        // The sheets share frame names, so without this a frame missing from one sheet could be
        // answered by the sheet before it.
        cache->removeSpriteFrames();
        ASSERT_TRUE(cache->addSpriteFramesWithFile(folder / s.sheet));
        EXPECT_TRUE(cache->isSheetLoaded(folder / s.sheet));
        // Aliases are not counted: format 3 gives 3 although pointer.png can be looked up as well.
        EXPECT_EQ(cache->getSpriteFrameCount(), s.frames.size());
        // This looks the texture up by path instead of adding it, so it expects the sheet's own
        // loading to have put it there.
        engine::Texture2D* texture = engine::TextureCache::getInstance()->getTextureForKey(folder / s.texture);
        ASSERT_NE(texture, nullptr);
        for (const ExpectedFrame& e : s.frames) {
            SCOPED_TRACE(e.name);
            SpriteFrame* frame = cache->getSpriteFrameByName(e.name);
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(frame->getTexture(), texture);
            EXPECT_EQ(frame->getRect(), e.rect);
            EXPECT_EQ(frame->isRotated(), e.rotated);
            EXPECT_EQ(frame->getOffset(), e.offset);
            EXPECT_EQ(frame->getOriginalSize(), e.original);
        }
    }
    // Aliases of format 3 name the same frame.
    EXPECT_EQ(cache->getSpriteFrameByName("pointer.png"), cache->getSpriteFrameByName("arrow.png"));
    EXPECT_EQ(cache->getSpriteFrameByName("absent.png"), nullptr);
}

TEST_F(SpriteFrameCacheTest, ReadsASheetFileOnceAndNeedsItsTexture) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile(folder / "format2.plist"));
    SpriteFrame* arrow = cache->getSpriteFrameByName("arrow.png");
    // Loaded already: not read again (the file is gone) and the frames stay the same objects.
    ASSERT_EQ(std::remove((folder / "format2.plist").c_str()), 0);
    EXPECT_TRUE(cache->addSpriteFramesWithFile(folder / "format2.plist"));
    EXPECT_EQ(cache->getSpriteFrameByName("arrow.png"), arrow);

    // Recording starts before the failing loads, since their messages are checked below.
    engine::LogRecorder logs;
    engine::TextureCache::destroyInstance();  // the frames keep their texture; the next sheet must read it
    ASSERT_EQ(std::remove((folder / "atlas.png").c_str()), 0);
    EXPECT_FALSE(cache->addSpriteFramesWithFile(folder / "format3.plist"));
    EXPECT_TRUE(logs.contains("no texture " + folder / "atlas.png"));
    EXPECT_FALSE(cache->isSheetLoaded(folder / "format3.plist"));
    // In these sheets pointer.png is an alias of format 3 only, so its absence shows that the
    // refused sheet left nothing behind. Looking for arrow.png would prove nothing, as format 2
    // already supplied it.
    EXPECT_EQ(cache->getSpriteFrameByName("pointer.png"), nullptr);

    EXPECT_FALSE(cache->addSpriteFramesWithFile(folder / "absent.plist"));
    EXPECT_TRUE(logs.contains("cannot read " + folder / "absent.plist"));
    // A texture given by the caller replaces the sheet's own.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(folder / "format3.plist", folder / "format0.png"));
    // atlas.png is still deleted at this point, so the load could only succeed with the texture
    // passed in.
    EXPECT_EQ(cache->getSpriteFrameByName("pointer.png")->getTexture(),
              engine::TextureCache::getInstance()->getTextureForKey(folder / "format0.png"));
}

TEST_F(SpriteFrameCacheTest, CompanionsAddFramesUnderASuffixWithoutReplacingAndRemoveTheirUnusedOnes) {
    PlistValue sheet;
    // Parses the file without adding frames, so the same dictionary can serve for adding and later
    // for removing.
    ASSERT_TRUE(SpriteFrameCache::readSheet(folder / "format3.plist", sheet));
    engine::Texture2D* texture = atlasTexture();
    ASSERT_TRUE(cache->addSpriteFramesWithDictionary(sheet, texture));
    // The 1x1 rectangle matches no frame of the sheet. The frame is stored under the very key that
    // arrow.png gets with the suffix, to provoke a clash.
    SpriteFrame* kept = SpriteFrame::createWithTexture(texture, Rect(1, 1, 1, 1));
    cache->addSpriteFrame(kept, "arrow.pngH30");
    // The last argument, false, forbids replacing frames that are already there.
    ASSERT_TRUE(cache->addSpriteFramesWithDictionary(sheet, texture, "H30", false));
    EXPECT_EQ(cache->getSpriteFrameByName("arrow.pngH30"), kept);  // an existing key keeps its frame
    ASSERT_NE(cache->getSpriteFrameByName("trimmed.pngH30"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("pointer.pngH30"), kept);  // the alias carries the suffix too
    // Three plain frames, the kept one, and two new suffixed ones (arrow_rot and trimmed) make 6;
    // the clash added none.
    EXPECT_EQ(cache->getSpriteFrameCount(), 6u);

    // A sprite shows one of the shifted frames: it is in use and stays.
    engine::Sprite* user = engine::Sprite::createWithSpriteFrame(cache->getSpriteFrameByName("trimmed.pngH30"));
    ASSERT_NE(user, nullptr);
    // The sprite needs a reference of its own before the pool is emptied, or it would go too and
    // its frame would no longer be in use.
    user->retain();
    // Drops the pool's references, such as the one on the kept frame. Otherwise unused frames
    // would still look held and would survive the purge.
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_TRUE(cache->removeUnusedSpriteFramesFromDictionary(sheet, "H30"));
    EXPECT_EQ(cache->getSpriteFrameByName("arrow.pngH30"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("pointer.pngH30"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("arrow_rot.pngH30"), nullptr);
    EXPECT_NE(cache->getSpriteFrameByName("trimmed.pngH30"), nullptr);
    // Of the 6 frames, arrow.pngH30 and arrow_rot.pngH30 are gone. trimmed.pngH30 stays because of
    // the sprite.
    EXPECT_EQ(cache->getSpriteFrameCount(), 4u);  // the unsuffixed ones are untouched
    // The result tells whether anything was removed. The only suffixed frame left is still shown,
    // so the second call gives false.
    EXPECT_FALSE(cache->removeUnusedSpriteFramesFromDictionary(sheet, "H30"));
    // Releasing the last reference destroys the sprite and with it the hold on trimmed.pngH30, so
    // the next call can remove it.
    user->release();
    EXPECT_TRUE(cache->removeUnusedSpriteFramesFromDictionary(sheet, "H30"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
}

TEST_F(SpriteFrameCacheTest, RemovesFramesBySheetTextureAndUse) {
    ASSERT_TRUE(cache->addSpriteFramesWithFile(folder / "format1.plist"));
    // This frame shares the sheet's texture but not its names, so it shows that removal by file
    // goes by frame name and not by texture.
    SpriteFrame* fromOther = SpriteFrame::createWithTexture(atlasTexture(), Rect(0, 0, 2, 2));
    cache->addSpriteFrame(fromOther, "other.png");
    cache->removeSpriteFramesFromFile(folder / "format1.plist");
    EXPECT_EQ(cache->getSpriteFrameByName("arrow.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("trimmed.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("other.png"), fromOther);
    EXPECT_FALSE(cache->isSheetLoaded(folder / "format1.plist"));

    // Used frames survive a purge; a purge that removed something forgets the loaded sheets.
    ASSERT_TRUE(cache->addSpriteFramesWithFile(folder / "format3.plist"));
    engine::Sprite* user = engine::Sprite::createWithSpriteFrameName("arrow.png");
    ASSERT_NE(user, nullptr);
    user->retain();
    // Leaves the cache as the only holder of other.png and of the frames no sprite shows.
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_TRUE(cache->removeUnusedSpriteFrames());
    // The sprite shows arrow.png, and the alias still leads to that surviving frame.
    EXPECT_NE(cache->getSpriteFrameByName("pointer.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("trimmed.png"), nullptr);
    EXPECT_EQ(cache->getSpriteFrameByName("other.png"), nullptr);
    EXPECT_FALSE(cache->isSheetLoaded(folder / "format3.plist"));
    // Only the frame on show is left, so there is nothing to remove and the result is false.
    EXPECT_FALSE(cache->removeUnusedSpriteFrames());
    user->release();

    // The sprite is gone by now but the cache still holds arrow.png, so this call has one frame to
    // remove.
    cache->removeSpriteFramesFromTexture(atlasTexture());
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, RefusesADamagedSheetWholeWithAReason) {
    // A good frame in each format's keys.
    const std::string good[4] = {
        "<key>good.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer>"
        "<key>width</key><integer>4</integer><key>height</key><integer>4</integer></dict>",
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
        "<key>good.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
        "<key>good.png</key><dict><key>textureRect</key><string>{{0,0},{4,4}}</string></dict>",
    };
    // Each case puts one bad entry after a good one. The reason is a fragment of the expected log
    // message, so it can be shorter than the whole text. For the plain rectangle, 30 + 4 = 34
    // passes the 32 texels of width. The rotated 14x2 one would fit upright, but turned it is 14
    // tall and reaches 20 + 14 = 34.
    const struct {
        const char* what;
        std::string frames;
        int format;
        const char* reason;
    } cases[] = {
        {"frame not a dictionary", "<key>bad.png</key><string>x</string>", 2, "frame \"bad.png\" is not a dictionary"},
        {"format 0 coordinate as a string",
         "<key>bad.png</key><dict><key>x</key><string>1</string><key>y</key><integer>0</integer><key>width</"
         "key><integer>1</integer><key>height</key><integer>1</integer></dict>",
         0, "\"x\" is not a number"},
        {"format 0 size missing",
         "<key>bad.png</key><dict><key>x</key><integer>0</integer><key>y</key><integer>0</integer></dict>", 0,
         "\"width\" is missing"},
        {"rectangle string damaged", "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4}}</string></dict>", 2,
         "\"frame\" is not a \"{{x,y},{w,h}}\""},
        {"rectangle as a number", "<key>bad.png</key><dict><key>frame</key><integer>4</integer></dict>", 1,
         "\"frame\" is not a"},
        {"rotated as a string",
         "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><string>true</"
         "string></dict>",
         2, "\"rotated\" is not a boolean"},
        {"offset damaged",
         "<key>bad.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>offset</key><string>{1}</string></"
         "dict>",
         2, "\"offset\" is not a \"{x,y}\""},
        {"alias not a string",
         "<key>bad.png</key><dict><key>textureRect</key><string>{{0,0},{4,4}}</string><key>aliases</"
         "key><array><integer>1</integer></array></dict>",
         3, "\"aliases\" holds something"},
        {"outside the texture", "<key>bad.png</key><dict><key>frame</key><string>{{30,0},{4,4}}</string></dict>", 2,
         "lies outside the 32x32 texture"},
        {"rotated outside the texture",
         "<key>bad.png</key><dict><key>frame</key><string>{{0,20},{14,2}}</string><key>rotated</key><true/></dict>", 2,
         "lies outside"},
        {"negative size", "<key>bad.png</key><dict><key>frame</key><string>{{4,4},{-2,2}}</string></dict>", 2,
         "negative size"},
        {"huge coordinate",
         "<key>bad.png</key><dict><key>x</key><real>1e300</real><key>y</key><integer>0</integer><key>width</"
         "key><integer>1</integer><key>height</key><integer>1</integer></dict>",
         0, "\"x\" is not a number"},
        {"unknown format", "", 7, "\"format\" is not one of 0, 1, 2, 3"},
    };
    engine::Texture2D* texture = atlasTexture();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A recorder for each case keeps a message of an earlier case from satisfying this one's
        // checks.
        engine::LogRecorder logs;
        // The good frame comes first: nothing of a refused sheet may stay behind.
        const std::string first = c.format <= 3 ? good[c.format] : std::string();
        // The good entry is picked by format number. The test for at most 3 keeps format 7 from
        // indexing past the four entries, so that case runs with no frames at all.
        EXPECT_FALSE(cache->addSpriteFramesWithDictionary(sheetFromText(first + c.frames, c.format), texture));
        EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
        EXPECT_TRUE(logs.contains("sheet refused: "));
        // If the reason is absent, the last logged line is printed. The emptiness test is needed
        // because back() on an empty list is undefined.
        EXPECT_TRUE(logs.contains(c.reason)) << (logs.lines().empty() ? "" : logs.lines().back());
    }
    engine::LogRecorder logs;
    PlistValue notASheet = PlistValue::makeArray();
    EXPECT_FALSE(cache->addSpriteFramesWithDictionary(notASheet, texture));
    EXPECT_FALSE(cache->addSpriteFramesWithDictionary(PlistValue::makeDictionary(), texture));
    EXPECT_TRUE(logs.contains("\"frames\" is missing"));
    // The sheet itself is valid here, so the missing texture alone must cause the refusal.
    EXPECT_FALSE(cache->addSpriteFramesWithDictionary(sheetFromText(good[2]), nullptr));

    // A file that is no property list at all.
    const std::string broken = folder.write("broken.plist", "<plist><dict><key>frames</key><dict>");
    EXPECT_FALSE(cache->addSpriteFramesWithFile(broken));
    EXPECT_TRUE(logs.contains(broken + " is no property list: not well-formed XML"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

TEST_F(SpriteFrameCacheTest, ReadsSheetsOnOtherThreads) {
    std::vector<std::thread> readers;
    // The -1 stays in place when a sheet cannot be read, so a failed reader shows up in the final
    // comparison.
    std::vector<int> frameCounts(4, -1);
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop goes on changing it while the threads
        // run. Each thread has its own sheet and writes only its own element, and the vector is
        // never resized, so no lock is needed.
        readers.emplace_back([&, i] {
            PlistValue sheet;
            if (SpriteFrameCache::readSheet(folder / ("format" + std::to_string(i) + ".plist"), sheet))
                frameCounts[i] = static_cast<int>(sheet.find("frames")->asDictionary().size());
        });
    }
    // Joining must come before the comparison: it makes the threads' writes visible here and keeps
    // the captured locals alive long enough.
    for (std::thread& reader : readers) reader.join();
    EXPECT_EQ(frameCounts, (std::vector<int>{2, 2, 3, 3}));
}

}  // namespace
