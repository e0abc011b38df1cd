// Sheets cut from hue-shifted textures: background loads through the lazy map and the wait list, their
// pacing, failures, the 32-bit list, removal of unused shifted frames, and what the frames look like.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Scheduler.h"
#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/HueShift.h"
#include "src/engine_ext/HueSpriteBatch.h"
#include "src/engine_ext/HueSpriteFrameCache.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/engine_ext/HueCacheFixture.h"
#include "tests/engine_ext/SheetText.h"

namespace {

using engine::Color4B;
using engine::SpriteFrame;
using engine::Texture2D;

// Listed row by row as they appear in the frame: the pixel at (5, 9) takes entry (9 / 4) * 4 + 5 /
// 4 = 9, the pink. Entry 14 is a pure grey, which a hue turn leaves as it is.
const Color4B kSwatches[16] = {
    {230, 40, 40, 255},  {240, 140, 30, 255},  {250, 220, 60, 255},  {120, 200, 50, 255},
    {40, 170, 90, 255},  {40, 190, 190, 255},  {50, 110, 220, 255},  {110, 60, 200, 255},
    {190, 60, 180, 255}, {240, 120, 160, 255}, {140, 90, 50, 255},   {90, 120, 60, 255},
    {70, 80, 110, 255},  {200, 200, 210, 255}, {128, 128, 128, 255}, {30, 30, 40, 255},
};

// The 40x16 sheet picture: "swatch.png" (16 colours in 4x4 blocks) at (0, 0), "fade.png" (an orange
// whose green grows downwards and whose alpha grows rightwards) at (16, 0), "arrow.png" (red, green, blue
// and yellow quarters, 8x12) at (32, 0).
engine::Image sheetPicture() {
    // Starts fully transparent, so the four rows below the 12-pixel-high arrow stay empty.
    engine::Image image(40, 16, Color4B(0, 0, 0, 0));
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            image.setPixel(x, y, kSwatches[(y / 4) * 4 + x / 4]);
            // Green runs from 60 to 180 and alpha from 15 to 255. Alpha never reaches 0, because
            // the transform skips fully transparent pixels and those would stay orange.
            image.setPixel(16 + x, y, Color4B(220, 60 + 8 * y, 30, 15 + 16 * x));
        }
    }
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool left = x < 4, upper = y < 6;
            image.setPixel(32 + x, y,
                           upper ? (left ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255))
                                 : (left ? Color4B(0, 0, 255, 255) : Color4B(255, 255, 0, 255)));
        }
    }
    return image;
}

// Writes two sheets to disk, one with three frames and one with a single frame. The caches are
// left to each test, because the 32-bit list has to be on disk before the frame cache is
// installed.
class HueSpriteFrameCacheTest : public HueCacheFixture {
protected:
    void SetUp() override {
        // The base goes first: it checks the folder and makes it the resource root that the files
        // below are written into.
        HueCacheFixture::SetUp();
        sheetTexture = writePicture("hue_sheet.png", sheetPicture());
        sheet = folder.write("hue_sheet.plist",
                             sheetText(frameEntry("swatch.png", 0, 0, 16, 16) + frameEntry("fade.png", 16, 0, 16, 16) +
                                           frameEntry("arrow.png", 32, 0, 8, 12),
                                       "hue_sheet.png"));
        otherTexture = writePicture("other.png", engine::Image(8, 8, Color4B(10, 200, 90, 255)));
        other = folder.write("other.plist", sheetText(frameEntry("dot.png", 0, 0, 8, 8), "other.png"));
    }
    // The 32-bit list, then the caches.
    void installWithList(const std::string& table) {
        // An empty table lists no texture, so every shifted sheet of that test comes out with 4
        // bits a channel.
        folder.write("config/res/texture32bit.csv", table);
        install();
    }
    // Ticks the frame cache as the map scene does, one director frame each.
    void tickFrames(int n) {
        for (int i = 0; i < n; ++i) {
            // The director's frame comes before the tick, so a load that finishes in this step is
            // already delivered when the frame cache looks at its wait list.
            frame();
            frames->tick(1.0f / 30.0f);
        }
    }
    void loadAll() {
        // The tick sits inside the condition because waiting sheets are started by ticks, not by
        // director frames. Both checks are needed: during the pause between two sheets the loading
        // count is 0 while a sheet still waits. The condition is evaluated once more after the
        // loop, so one extra tick follows the finish.
        runFramesUntil([this] {
            frames->tick(1.0f / 30.0f);
            return frames->isLoadFinish() && g_iLoadingTextureCount == 0;
        });
    }

    std::string sheet, sheetTexture, other, otherTexture;
};

TEST_F(HueSpriteFrameCacheTest, ASheetWaitsForItsShiftedTextureAndGetsSuffixedFrames) {
    installWithList("");
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), 120, 0, 0);
    // The request returns with the load only started: it is counted, but no frame is registered
    // until the texture has arrived.
    EXPECT_EQ(g_iLoadingTextureCount, 1);
    EXPECT_FALSE(frames->isLoadFinish());
    EXPECT_EQ(frames->getSpriteFrameByName("swatch.pngH120"), nullptr);
    // The 4-bit format this sheet will get must not stay behind as the cache's default, or later
    // unrelated loads would pick it up.
    EXPECT_EQ(textures->getDefaultPixelFormat(), engine::PixelFormat::RGBA8888);

    // No ticks are needed here: with nothing on the wait list, director frames alone deliver the
    // texture and cut the sheet.
    runFramesUntil([this] { return frames->isLoadFinish(); });
    EXPECT_TRUE(g_bIsLoadTextureFinish);
    EXPECT_EQ(g_iLoadingTextureCount, 0);
    SpriteFrame* arrow = frames->getSpriteFrameByName("arrow.pngH120");
    ASSERT_NE(arrow, nullptr);
    // Shifted frames are registered only under their suffixed names, so they cannot be mistaken
    // for the plain ones.
    EXPECT_EQ(frames->getSpriteFrameByName("arrow.png"), nullptr);
    Texture2D* texture = arrow->getTexture();
    EXPECT_EQ(texture, textures->textureForPath(sheetTexture.c_str(), 120));
    // Not in the 32-bit list: 4 bits a channel. Red turned by 120 is green.
    EXPECT_EQ(texture->getPixelFormat(), engine::PixelFormat::RGBA4444);
    // Column 32 is the arrow's red quarter and column 36 its green one. Full channels survive the
    // 4-bit format exactly, since 15 of 15 widens back to 15 * 17 = 255.
    EXPECT_EQ(texture->getPixels().texel(32, 0), Color4B(0, 255, 0, 255));
    EXPECT_EQ(texture->getPixels().texel(36, 0), Color4B(0, 0, 255, 255));
    EXPECT_EQ(texture->getPixels().texel(16, 0).a, 17);  // alpha 15 rounds to 1 of 15
}

TEST_F(HueSpriteFrameCacheTest, TheThirtyTwoBitListChoosesTheFormatAndIsReadAsItsTableSays) {
    // Longer than the 255 characters that the list keeps of a name.
    const std::string longName(300, 'n');
    installWithList(sheetTexture + ",second cell\n\n,after an empty first cell\n" + longName + "\n#" + otherTexture +
                    "\n");
    // Only the first cell of a row counts as a name. The blank row, the row with an empty first
    // cell and the row starting with "#" add nothing that can be matched.
    EXPECT_TRUE(frames->IsTex32FileName(sheetTexture.c_str()));
    EXPECT_FALSE(frames->IsTex32FileName("second cell"));
    EXPECT_FALSE(frames->IsTex32FileName("after an empty first cell"));
    // The 300-character name is found by its first 255 characters and not by its full length,
    // because the lookup does not shorten what it is asked for.
    EXPECT_TRUE(frames->IsTex32FileName(longName.substr(0, 255).c_str()));
    EXPECT_FALSE(frames->IsTex32FileName(longName.c_str()));
    EXPECT_FALSE(frames->IsTex32FileName(otherTexture.c_str()));  // a comment row
    EXPECT_FALSE(frames->IsTex32FileName(nullptr));

    // Each sheet is loaded to the end before the next is asked for, so the wait list plays no
    // part. The first picture is listed and keeps 8 bits a channel; the second appears only in the
    // comment row and gets 4.
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), 30, 0, 0);
    loadAll();
    frames->addSpriteFramesWithFileUseHsl(other.c_str(), otherTexture.c_str(), 30, 0, 0);
    loadAll();
    EXPECT_EQ(frames->getSpriteFrameByName("swatch.pngH30")->getTexture()->getPixelFormat(),
              engine::PixelFormat::RGBA8888);
    EXPECT_EQ(frames->getSpriteFrameByName("dot.pngH30")->getTexture()->getPixelFormat(),
              engine::PixelFormat::RGBA4444);
}

TEST_F(HueSpriteFrameCacheTest, SheetsAskedForDuringALoadWaitAndStartAfterThePause) {
    // The whole scenario runs twice on fresh caches, since only the length of the pause should
    // depend on the memory flag.
    for (bool lowMemory : {false, true}) {
        SCOPED_TRACE(lowMemory);
        installWithList("");
        // Set after the caches are installed, so the pause has to follow the flag's current value
        // and not one remembered from construction.
        g_bIsLowMem = lowMemory;
        // A texture cached already serves a request at once, even while another loads.
        ASSERT_NE(textures->addImageUseHSL(otherTexture.c_str(), 0, 0, 0), nullptr);

        frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), 120, 0, 0);
        frames->addSpriteFramesWithFileUseHsl(other.c_str(), otherTexture.c_str(), 0, 0, 0);
        // Hue 0 finds its texture cached, so the frames exist as soon as the call returns, under
        // their plain names.
        EXPECT_NE(frames->getSpriteFrameByName("dot.png"), nullptr);
        // The same picture at hue 45 has a key of its own and is not cached, so this request has
        // to queue behind the running load.
        frames->addSpriteFramesWithFileUseHsl(other.c_str(), otherTexture.c_str(), 45, 0, 0);
        EXPECT_EQ(frames->GetWaitingSheetCount(), 1u);
        EXPECT_EQ(g_iLoadingTextureCount, 1);

        // Only director frames run here, without ticks, so the pause has not begun to count down
        // when the load is done.
        runFramesUntil([] { return g_iLoadingTextureCount == 0; });
        EXPECT_NE(frames->getSpriteFrameByName("swatch.pngH120"), nullptr);
        // A sheet on the wait list keeps the cache unfinished even though nothing is loading at
        // this moment.
        EXPECT_FALSE(frames->isLoadFinish());
        // Two ticks of pause after the load was started (three on low-memory phones), then the next starts.
        const int pause = lowMemory ? 3 : 2;
        // With a pause of 2 the sheet still waits after tick 1 and starts on tick 2; with 3 it
        // waits through ticks 1 and 2 and starts on tick 3.
        for (int tick = 1; tick < pause; ++tick) {
            tickFrames(1);
            EXPECT_EQ(frames->GetWaitingSheetCount(), 1u) << "tick " << tick;
        }
        tickFrames(1);
        // The sheet has moved from the wait list to the loader, so the cache must still report
        // itself unfinished.
        EXPECT_EQ(frames->GetWaitingSheetCount(), 0u);
        EXPECT_EQ(g_iLoadingTextureCount, 1);
        EXPECT_FALSE(frames->isLoadFinish());
        loadAll();
        ASSERT_NE(frames->getSpriteFrameByName("dot.pngH45"), nullptr);
        EXPECT_NE(frames->getSpriteFrameByName("dot.pngH45")->getTexture(),
                  frames->getSpriteFrameByName("dot.png")->getTexture());

        // The same order as in TearDown, frames before textures, so the next round installs new
        // caches with nothing cached or waiting.
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }
}

TEST_F(HueSpriteFrameCacheTest, AFailedTextureDropsItsSheetAndTheWaitListGoesOn) {
    installWithList("");
    // The name passes as a picture, so a load does start and fails only when the contents are
    // decoded.
    const std::string broken = folder.write("broken.png", "damaged");
    const std::string brokenSheet =
        folder.write("broken.plist", sheetText(frameEntry("b.png", 0, 0, 1, 1), "broken.png"));
    frames->addSpriteFramesWithFileUseHsl(brokenSheet.c_str(), broken.c_str(), 90, 0, 0);
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), 90, 0, 0);
    EXPECT_EQ(frames->GetWaitingSheetCount(), 1u);
    // This ends only if the failed load gives up its place, because the good sheet is waiting
    // behind it.
    loadAll();
    EXPECT_EQ(frames->getSpriteFrameByName("b.pngH90"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("swatch.pngH90"), nullptr);
    EXPECT_EQ(textures->textureForPath(broken.c_str(), 90), nullptr);

    // A texture that cannot even start loading leaves nothing waiting either.
    g_bIsLoadTextureFinish = false;
    // The file is refused before any load starts. The finish flag was cleared just above to show
    // that such a request does not raise it.
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), (folder / "nothing.txt").c_str(), 10, 0, 0);
    EXPECT_TRUE(frames->isLoadFinish());
    EXPECT_FALSE(g_bIsLoadTextureFinish);
}

TEST_F(HueSpriteFrameCacheTest, ExistingFramesStayAndUnusedShiftedFramesGoByHue) {
    installWithList("");
    Texture2D* plainTexture = textures->addImageUseHSL(sheetTexture.c_str(), 0, 0, 0);
    Texture2D* shiftedTexture = textures->addImageUseHSL(sheetTexture.c_str(), 120, 0, 0);
    // Takes one of the names the sheet is about to use, with a different rectangle, so a
    // replacement would be noticed.
    SpriteFrame* mine = SpriteFrame::createWithTexture(plainTexture, engine::Rect(0, 0, 1, 1));
    frames->addSpriteFrame(mine, "fade.pngH120");
    // Given a texture instead of a path, the call cuts the frames at once, without a load or a
    // wait.
    ASSERT_TRUE(frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), shiftedTexture, 120, 0, 0));
    EXPECT_EQ(frames->getSpriteFrameByName("fade.pngH120"), mine);  // not replaced
    ASSERT_TRUE(frames->addSpriteFramesWithFile(sheet, plainTexture));
    // The suffix follows the hue argument and not the texture, so the texture turned by 120 can
    // also serve the "H-60" names.
    ASSERT_TRUE(frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), shiftedTexture, -60, 0, 0));
    // Three frame names under three suffixes: plain, "H120" (where "fade.png" is the test's own
    // frame) and "H-60".
    EXPECT_EQ(frames->getSpriteFrameCount(), 9u);

    SpriteFrame* held = frames->getSpriteFrameByName("arrow.pngH120");
    held->retain();
    // New frames still have a reference in the autorelease pool. Once it is emptied, the cache is
    // the sole owner of all frames but the held one, which is what makes them count as unused.
    engine::AutoreleasePool::getCurrent().clear();
    // Removal goes by name, so the frame added by hand goes with the sheet's, while the retained
    // arrow and the other hues stay.
    EXPECT_TRUE(frames->removeUnusedSpriteFramesFromFile(sheet.c_str(), 120, 0, 0));
    EXPECT_EQ(frames->getSpriteFrameByName("swatch.pngH120"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("fade.pngH120"), nullptr);
    EXPECT_EQ(frames->getSpriteFrameByName("arrow.pngH120"), held);
    for (const char* kept : {"swatch.png", "fade.png", "arrow.png", "swatch.pngH-60", "arrow.pngH-60"})
        EXPECT_NE(frames->getSpriteFrameByName(kept), nullptr) << kept;
    // False means nothing was removed: the only "H120" frame left is the arrow, and it is still
    // held.
    EXPECT_FALSE(frames->removeUnusedSpriteFramesFromFile(sheet.c_str(), 120, 0, 0));
    held->release();

    // Any removal forgets the sheet file, so its plain frames can be loaded again too.
    EXPECT_FALSE(frames->isSheetLoaded(sheet));
    ASSERT_TRUE(frames->addSpriteFramesWithFile(sheet, plainTexture));
    EXPECT_TRUE(frames->isSheetLoaded(sheet));
    // Emptied again, so references left by the second loading do not keep the plain frames in use.
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_TRUE(frames->removeUnusedSpriteFramesFromFile(sheet.c_str(), 0, 0, 0));
    EXPECT_FALSE(frames->isSheetLoaded(sheet));  // so it can be loaded again
    EXPECT_EQ(frames->getSpriteFrameByName("swatch.png"), nullptr);
    EXPECT_NE(frames->getSpriteFrameByName("swatch.pngH-60"), nullptr);
    EXPECT_FALSE(frames->removeUnusedSpriteFramesFromFile((folder / "missing.plist").c_str(), 0, 0, 0));
}

TEST_F(HueSpriteFrameCacheTest, BatchesOfShiftedTexturesDrawFromTheHueKey) {
    installWithList("");
    engine::SpriteBatchNode* batch = HueSpriteBatch::createUseHsl(sheetTexture.c_str(), 60, 0, 0, 8);
    ASSERT_NE(batch, nullptr);
    // The batch loads the picture itself and leaves it under the path with "H60", where other
    // users of that hue find it.
    EXPECT_EQ(batch->getTexture(), textures->getTextureForKey(sheetTexture + "H60"));
    EXPECT_EQ(HueSpriteBatch::createUseHsl((folder / "missing.png").c_str(), 60, 0, 0, 8), nullptr);
}

TEST_F(HueSpriteFrameCacheTest, ShiftedSheetFramesLookAsTheirGoldenPicture) {
    installWithList(sheetTexture + "\n");  // 32-bit: the picture shows the transform, not the 4-bit rounding
    // The first request starts loading and the other two wait, each hue being a separate texture
    // of the same file.
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), 0, 0, 0);
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), 120, 0, 0);
    frames->addSpriteFramesWithFileUseHsl(sheet.c_str(), sheetTexture.c_str(), -90, 0, 0);
    loadAll();

    // Rows from the top: unshifted, turned by 120, turned by -90; each frame drawn four times its size.
    engine::Node* root = engine::Node::create();
    const char* suffixes[] = {"", "H120", "H-90"};
    for (int row = 0; row < 3; ++row) {
        float x = 4;
        for (const char* name : {"swatch.png", "fade.png", "arrow.png"}) {
            SpriteFrame* spriteFrame = frames->getSpriteFrameByName(std::string(name) + suffixes[row]);
            ASSERT_NE(spriteFrame, nullptr) << name << suffixes[row];
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(spriteFrame);
            // Anchored at the top left corner, so the position gives where each frame's upper edge
            // lies.
            sprite->setAnchorPoint(engine::Vec2(0, 1));
            sprite->setScale(4);
            // Rows start at 216, 144 and 72. The tallest frames are 16 * 4 = 64 high, which leaves
            // a gap of 8 between rows.
            sprite->setPosition(x, 216 - 72.0f * row);
            root->addChild(sprite);
            // Steps by the drawn width plus 4: the frames start at x = 4, 72 and 140, and the
            // arrow ends at 172, inside the 180-wide picture.
            x += 4 * spriteFrame->getRect().size.width + 4;
        }
    }
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
    renderer.configure(180, 220, 1.0f, 1.0f, 0.0f, 0.0f);
    // A background that is opaque and not black, so the alpha of the fade frame is visible in the
    // result.
    renderer.setClearColor(Color4B(40, 40, 60, 255));
    list.setBackend(&renderer);
    list.beginFrame();
    // Visiting the tree fills the draw list, so it has to happen between beginFrame and endFrame.
    root->visit(&list, engine::AffineTransform::identity());
    list.endFrame();
    const test_support::PictureComparison result =
        test_support::compareWithGolden(renderer.getImage(), "engine_ext", "hue_sheet", 2);
    EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
