/*
 * Tests how animations get into the shared AnimationCache from plist files and parsed
 * dictionaries, and how an Animation counts its delays and clones its frames. The fixture writes
 * the sheets into a temporary folder and puts it on the file search path, so tests name files
 * without a folder. Sprite frames are resolved by name through SpriteFrameCache, which must hold a
 * sheet before an animation can refer to its frames. These caches are shared instances, so the
 * fixture destroys them after each test to keep one test's frames and animations out of the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/PlistReader.h"
#include "engine/sprites/Animation.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/AnimationFrame.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/sprites/SheetAtlas.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Animation;
using engine::AnimationCache;
using engine::PlistValue;
using engine::SpriteFrameCache;

class AnimationCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(sprite_fixtures::installSheets(folder.path()));
        engine::FileUtils::getInstance()->addSearchPath(folder.path(), true);
        cache = AnimationCache::getInstance();
    }
    // Goes from the animations down to what they are built on: frames, textures, then the file
    // lookup, whose search path was added in SetUp. The pool is cleared last, so pointers a test
    // took from the caches must not outlive it.
    void TearDown() override {
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    // Uses EXPECT because an ASSERT macro can only stand in a function returning void. After a
    // parse error the test therefore goes on with whatever `value` holds.
    static PlistValue parsed(const std::string& text) {
        PlistValue value;
        std::string error;
        EXPECT_TRUE(engine::PlistReader::parse(text.data(), text.size(), value, error)) << error;
        return value;
    }

    // Being a member, the folder outlives TearDown, so the files are still there while the caches
    // are destroyed.
    test_support::TempFolder folder{"engine-animations"};
    AnimationCache* cache = nullptr;
};

TEST_F(AnimationCacheTest, ReadsFormatTwoWithItsSheetsDelaysLoopsAndUserInformation) {
    // Has to exist before the load, since the messages checked below are logged during it.
    engine::LogRecorder logs;
    ASSERT_TRUE(cache->addAnimationsWithFile("animations.plist"));
    // Nothing here loads this sheet directly; loading the animations brings it in.
    EXPECT_TRUE(SpriteFrameCache::getInstance()->isSheetLoaded("format3.plist"));
    Animation* turn = cache->getAnimation("turn");
    ASSERT_NE(turn, nullptr);
    ASSERT_EQ(turn->getFrames().size(), 2u);  // the unknown frame is skipped
    EXPECT_TRUE(logs.contains("animation turn: no sprite frame named nowhere.png"));
    // Compares pointers: the animation refers to the cached frame itself, not to a copy.
    EXPECT_EQ(turn->getFrames()[0]->getSpriteFrame(),
              SpriteFrameCache::getInstance()->getSpriteFrameByName("arrow.png"));
    EXPECT_EQ(turn->getFrames()[1]->getSpriteFrame()->isRotated(), true);
    EXPECT_FLOAT_EQ(turn->getTotalDelayUnits(), 3.5f);
    EXPECT_FLOAT_EQ(turn->getDelayPerUnit(), 0.1f);
    // 3.5 delay units at 0.1 seconds each make 0.35 seconds.
    EXPECT_FLOAT_EQ(turn->getDuration(), 0.35f);
    EXPECT_EQ(turn->getLoops(), 3u);
    EXPECT_TRUE(turn->getRestoreOriginalFrame());
    EXPECT_EQ(turn->getFrames()[0]->getUserInfo().find("step")->asString(), "first");
    EXPECT_TRUE(turn->getFrames()[1]->getUserInfo().isNone());
    // An animation none of whose frames exist is not added.
    EXPECT_EQ(cache->getAnimation("ghost"), nullptr);
    EXPECT_TRUE(logs.contains("animation ghost has no frames; not added"));

    cache->removeAnimation("turn");
    EXPECT_EQ(cache->getAnimation("turn"), nullptr);
}

TEST_F(AnimationCacheTest, ReadsFormatOneNameLists) {
    // The dictionary below names no sheet, so its frames have to be in the frame cache already.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("format2.plist"));
    ASSERT_TRUE(cache->addAnimationsWithDictionary(
        parsed("<plist><dict><key>animations</key><dict><key>spin</key><dict>"
               "<key>delay</key><real>0.25</real>"
               "<key>frames</key><array><string>arrow.png</string><string>arrow_rot.png</string><string>arrow.png</"
               "string></array>"
               "</dict></dict></dict></plist>")));
    Animation* spin = cache->getAnimation("spin");
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(spin->getFrames().size(), 3u);
    // A name in a list counts as one unit, and the repeated arrow.png counts again: 3 * 0.25 =
    // 0.75 seconds.
    EXPECT_FLOAT_EQ(spin->getDuration(), 0.75f);
    // The dictionary gives neither a loop count nor a restore flag, so this and the next check pin
    // the defaults.
    EXPECT_EQ(spin->getLoops(), 1u);
    EXPECT_FALSE(spin->getRestoreOriginalFrame());
}

TEST_F(AnimationCacheTest, RefusesAFileWithAValueOfTheWrongKindWhole) {
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("format2.plist"));
    // A valid animation "a" put ahead of each faulty "b", to show that one bad entry keeps out the
    // whole dictionary.
    const std::string good =
        "<key>a</key><dict><key>frames</key><array><dict><key>spriteframe</key>"
        "<string>arrow.png</string></dict></array></dict>";
    // Each case spoils one value and gives a piece of the message expected for it. Where the fault
    // is outside the frames, the frame list is an empty array, so the logged reason has to come
    // from the spoiled value. The huge loop count, 99999999999, is beyond the 4294967295 that 32
    // unsigned bits can hold.
    const struct {
        const char* what;
        std::string animations;
        const char* reason;
    } cases[] = {
        {"frames not an array", "<key>b</key><dict><key>frames</key><string>x</string></dict>",
         "\"frames\" is missing"},
        {"frame without a name", "<key>b</key><dict><key>frames</key><array><dict/></array></dict>",
         "no \"spriteframe\""},
        {"negative delay", "<key>b</key><dict><key>frames</key><array/><key>delayPerUnit</key><real>-1</real></dict>",
         "\"delayPerUnit\" is not a time"},
        {"delay units as a string",
         "<key>b</key><dict><key>frames</key><array><dict><key>spriteframe</key><string>arrow.png</"
         "string><key>delayUnits</key><string>2</string></dict></array></dict>",
         "\"delayUnits\" is not a time"},
        {"huge loops",
         "<key>b</key><dict><key>frames</key><array/><key>loops</key><integer>99999999999</integer></dict>",
         "\"loops\" is not a count"},
        {"restore as a number",
         "<key>b</key><dict><key>frames</key><array/><key>restoreOriginalFrame</key><integer>1</integer></dict>",
         "\"restoreOriginalFrame\" is not a boolean"},
        {"notification not a dictionary",
         "<key>b</key><dict><key>frames</key><array><dict><key>spriteframe</key><string>arrow.png</"
         "string><key>notification</key><string>x</string></dict></array></dict>",
         "\"notification\" is not a dictionary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh recorder for each case, so a message from an earlier case cannot satisfy this
        // one.
        engine::LogRecorder logs;
        EXPECT_FALSE(cache->addAnimationsWithDictionary(
            parsed("<plist><dict><key>animations</key><dict>" + good + c.animations +
                   "</dict><key>properties</key><dict><key>format</key><integer>2</integer></dict></dict></plist>")));
        EXPECT_EQ(cache->getAnimation("a"), nullptr);  // the good one before it is not added either
        // Prints the last logged line on failure; the empty check is needed because back() on an
        // empty list is undefined.
        EXPECT_TRUE(logs.contains(c.reason)) << (logs.lines().empty() ? "" : logs.lines().back());
    }
    EXPECT_FALSE(cache->addAnimationsWithFile("absent.plist"));
}

TEST(Animation, AddsUpDelayUnitsAndClonesItsFrames) {
    engine::Texture2D* texture = nullptr;
    {
        // The image is gone once this block ends, so the frames below are made from the texture
        // alone.
        engine::Image image(4, 4, sprite_fixtures::kRed);
        texture = engine::Texture2D::createWithImage(image);
    }
    ASSERT_NE(texture, nullptr);
    engine::SpriteFrame* a = engine::SpriteFrame::createWithTexture(texture, engine::Rect(0, 0, 2, 2));
    engine::SpriteFrame* b = engine::SpriteFrame::createWithTexture(texture, engine::Rect(2, 2, 2, 2));
    // The null entry is dropped, leaving two frames of one unit each: 2 * 0.5 = 1 second.
    Animation* animation = Animation::createWithSpriteFrames({a, nullptr, b}, 0.5f, 2);
    EXPECT_EQ(animation->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(animation->getTotalDelayUnits(), 2.0f);
    EXPECT_FLOAT_EQ(animation->getDuration(), 1.0f);
    animation->getFrames()[1]->setDelayUnits(3.0f);
    Animation* copy = animation->clone();
    EXPECT_FLOAT_EQ(copy->getTotalDelayUnits(), 4.0f);  // counted from the frames as they are now
    EXPECT_EQ(copy->getLoops(), 2u);
    // The clone has its own AnimationFrame objects, so changing a delay in one leaves the other
    // alone, but both refer to the same SpriteFrame.
    EXPECT_NE(copy->getFrames()[0], animation->getFrames()[0]);
    EXPECT_EQ(copy->getFrames()[0]->getSpriteFrame(), a);
    // This test has no fixture, so it clears the pool itself, after its last use of the pointers.
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace
