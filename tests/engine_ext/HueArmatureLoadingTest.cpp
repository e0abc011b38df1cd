// Armature files loaded with hues: one read of the data for every hue, sheets per hue, armatures showing
// the hue's frames, purging one hue, the loader thread's requests finishing on the main thread in order,
// and two hues of one armature side by side.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/Bone.h"
#include "engine/armature/Skin.h"
#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/BinaryArmatureWriter.h"
#include "src/engine_ext/HueArmatureDataManager.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/engine_ext/HueCacheFixture.h"
#include "tests/engine_ext/SheetText.h"
#include "tests/support/FileBytes.h"

namespace {

using engine::Color4B;

// Largest difference from the golden picture that the last test hands to compareWithGolden. The
// checks on single texels compare exactly and do not use it.
constexpr int kGoldenTolerance = 2;
// Also the key under which the manager is asked about the load: adding, asking whether it finished
// and purging must all use this same string together with the same hue.
const char* const kHeroFile = "anim/hero/hero.barmature";

// One picture of the sheet. Every piece starts in row 0, so x and the size alone place it, and the
// columns must not overlap: the body fills 0 to 19, the head 20 to 35, and the glowing sword ends
// at column 53 of 64. A new piece needs free columns after that and a height of at most 32.
struct Piece {
    const char* name;
    int x, width, height;
    Color4B color;
};
// The hero's pictures side by side on one 64x32 sheet, each one colour with a darker border.
const Piece kPieces[] = {
    {"hero_body.png", 0, 20, 30, {200, 60, 60, 255}},         {"hero_head.png", 20, 16, 16, {240, 200, 120, 255}},
    {"hero_arm.png", 36, 6, 16, {60, 160, 60, 255}},          {"hero_sword.png", 42, 4, 20, {220, 220, 240, 255}},
    {"hero_sword_glow.png", 46, 8, 24, {120, 230, 255, 255}},
};

// Texels outside the pieces stay transparent. The border is one texel wide, so even the narrowest
// piece, the sword with 4 columns, keeps its plain colour at offset 2, where centreColour samples
// it.
engine::Image heroSheetPicture() {
    engine::Image image(64, 32, Color4B(0, 0, 0, 0));
    for (const Piece& piece : kPieces) {
        // Halved by integer division: the body's 200, 60, 60 gives a border of 100, 30, 30.
        const Color4B edge(piece.color.r / 2, piece.color.g / 2, piece.color.b / 2, 255);
        for (int y = 0; y < piece.height; ++y)
            for (int x = 0; x < piece.width; ++x)
                image.setPixel(piece.x + x, y,
                               x == 0 || y == 0 || x == piece.width - 1 || y == piece.height - 1 ? edge : piece.color);
    }
    return image;
}

// Parses the demo hero's JSON export, from which writeHero makes the binary files. A failed read
// is reported with EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a
// value; the caller then goes on with whatever was read.
engine::ArmatureFileContents heroContents() {
    const std::string text = test_support::readFile(std::string(BRAMBLE_SOURCE_DIR) +
                                                    "/demo/world/animations/armature/hero/hero.ExportJson");
    engine::ArmatureFileContents contents;
    std::string reason;
    EXPECT_TRUE(
        engine::ArmatureJsonReader::read(text.data(), text.size(), engine::ArmatureReadOptions(), contents, reason))
        << reason;
    return contents;
}

// Samples the texture at the middle of the frame's rectangle, away from the darker border. For the
// sword, at x 42 with size 4x20, that is texel (44, 10).
engine::Color4B centreColour(const engine::SpriteFrame* frame) {
    const engine::Rect& rect = frame->getRect();
    const engine::PixelView pixels = frame->getTexture()->getPixels();
    return pixels.texel(static_cast<int>(rect.origin.x + rect.size.width / 2),
                        static_cast<int>(rect.origin.y + rect.size.height / 2));
}

// Gives each test a new armature data instance, a manager built on it and the hero's files in the
// test folder. Loading advances only as frames run, so tests start a load and then call
// frameUntilLoaded or asyncFrame before looking at results. Whatever must outlive the autorelease
// pool goes into `kept`.
class HueArmatureLoadingTest : public HueCacheFixture {
protected:
    void SetUp() override {
        HueCacheFixture::SetUp();
        // Drops what an earlier test may have registered, so that getInstance below starts with an
        // empty set of armatures.
        engine::ArmatureDataManager::destroyInstance();
        writeHero("anim/hero/", {"hero0.png"});
        // The hero's sheet stays 32-bit, so its pictures keep their exact colours.
        folder.write("config/res/texture32bit.csv", "anim/hero/hero0.png\n");
        install();
        manager = std::make_unique<HueArmatureDataManager>(*engine::ArmatureDataManager::getInstance(),
                                                           director->getScheduler());
        // The map scene's update ticks the frame cache's wait list in the game.
        tickId = director->getScheduler()->scheduleCallback([this](float dt) { frames->tick(dt); }, 0.0f, false);
    }
    // Takes things down against the order of setup. The tick goes first because its callback uses
    // this fixture, the kept nodes next because they show frames and armature data, and the
    // manager before the data instance it was given by reference.
    void TearDown() override {
        director->getScheduler()->unscheduleCallback(tickId);
        for (engine::Ref* held : kept) held->release();
        manager.reset();
        engine::ArmatureDataManager::destroyInstance();
        HueCacheFixture::TearDown();
    }

    // The hero armature as a binary file in `directory`, listing `sheets`, with the hero's sheet beside it.
    void writeHero(const std::string& directory, std::vector<std::string> sheets) {
        // The JSON's own sheet list is replaced by `sheets`, but only hero0's plist and picture
        // are written here. A caller that lists another sheet has to write that one itself, as the
        // test with extra.png does.
        engine::ArmatureFileContents contents = heroContents();
        contents.spriteSheets = std::move(sheets);
        const std::vector<unsigned char> bytes = BinaryArmatureWriter::Write(contents);
        folder.write(directory + "hero.barmature", std::string(bytes.begin(), bytes.end()));
        // This local string hides the fixture's frame cache of the same name until the end of the
        // method.
        std::string frames;
        // The entries repeat the places used by heroSheetPicture, so plist and picture have to
        // change together.
        for (const Piece& piece : kPieces) frames += frameEntry(piece.name, piece.x, 0, piece.width, piece.height);
        folder.write(directory + "hero0.plist", sheetText(frames, "hero0.png"));
        writePicture(directory + "hero0.png", heroSheetPicture());
    }

    // Two conditions, because the armature's load and the frame cache's are tracked apart. The
    // second covers the whole cache, so sheets asked for by other files are waited for as well.
    void frameUntilLoaded(const char* file, int hue) {
        runFramesUntil([&] { return manager->IsArmatureLoadFinish(file, hue, 0, 0) && frames->isLoadFinish(); });
    }
    // One frame, after waiting (bounded) for the armature loader when requests are pending.
    void asyncFrame() {
        // Waiting before the frame keeps a slow read from using up the fixed number of frames the
        // tests allow. The five seconds keep a stuck loader from hanging the run.
        if (manager->GetReader().GetPendingCount() > 0) manager->GetReader().WaitForLoadedFile(std::chrono::seconds(5));
        frame();
    }
    // Adds a reference that TearDown gives back, so the armature survives a clearing of the pool.
    // Null is recorded as a failure and passed through, so callers must still check it before use.
    engine::Armature* keep(engine::Armature* armature) {
        EXPECT_NE(armature, nullptr);
        if (armature) {
            armature->retain();
            kept.push_back(armature);
        }
        return armature;
    }
    // Hue 0 uses the bare picture name; other hues append "H" and the number, as in
    // "hero_body.pngH40".
    const engine::SpriteFrame* frameNamed(const std::string& name) { return frames->getSpriteFrameByName(name); }

    std::unique_ptr<HueArmatureDataManager> manager;
    // Owns one reference to each entry. Code that releases an entry early must also remove it
    // here, or TearDown releases it a second time.
    std::vector<engine::Ref*> kept;
    unsigned int tickId = 0;
};

// Loads hue 0, makes the data file useless, then loads hue 40. Armature and animation data must be
// the same objects for both, while textures and sprite frames must differ.
TEST_F(HueArmatureLoadingTest, TwoHuesShareBonesAndAnimationsAndHaveTheirOwnFrames) {
    manager->addArmatureFileInfoUseHsl(kHeroFile, 0, 0, 0);
    frameUntilLoaded(kHeroFile, 0);
    // Being finished is a matter of file and hue together: the data is read by now, but hue 40 has
    // no sheets yet.
    EXPECT_FALSE(manager->IsArmatureLoadFinish(kHeroFile, 40, 0, 0));
    const size_t armatureCount = engine::ArmatureDataManager::getInstance()->getArmatureCount();

    // The second hue never reads the data again: the file may as well be gone.
    folder.write(kHeroFile, "");
    manager->addArmatureFileInfoUseHsl(kHeroFile, 40, 0, 0);
    // True before any frame has run, which shows that the data read for hue 0 was taken over at
    // once.
    EXPECT_TRUE(manager->GetReader().HavedDataFromFile(kHeroFile, 40, 0, 0));
    frameUntilLoaded(kHeroFile, 40);
    EXPECT_EQ(engine::ArmatureDataManager::getInstance()->getArmatureCount(), armatureCount);

    for (const Piece& piece : kPieces) {
        const engine::SpriteFrame* plain = frameNamed(piece.name);
        const engine::SpriteFrame* turned = frameNamed(std::string(piece.name) + "H40");
        ASSERT_NE(plain, nullptr) << piece.name;
        ASSERT_NE(turned, nullptr) << piece.name;
        EXPECT_NE(plain->getTexture(), turned->getTexture());
        // An exact comparison, possible because the sheet is listed as a 32-bit texture. The
        // turned hue is only required to differ.
        EXPECT_EQ(centreColour(plain), piece.color) << piece.name;
        EXPECT_NE(centreColour(turned), piece.color) << piece.name;
    }

    // Loading a hue again starts nothing.
    const size_t frameCount = frames->getSpriteFrameCount();
    manager->addArmatureFileInfoUseHsl(kHeroFile, 40, 0, 0);
    // No frame runs between the repeated request and this check, so a texture load it had started
    // would still be counted.
    EXPECT_EQ(g_iLoadingTextureCount, 0);
    EXPECT_EQ(frames->getSpriteFrameCount(), frameCount);

    engine::Armature* plain = keep(engine::Armature::create("hero", 0));
    engine::Armature* turned = keep(engine::Armature::create("hero", 40));
    ASSERT_TRUE(plain && turned);
    // Compares addresses: both armatures must refer to one data object, not to equal copies.
    EXPECT_EQ(&plain->getArmatureData(), &turned->getArmatureData());
    EXPECT_EQ(plain->getAnimation()->getAnimationData(), turned->getAnimation()->getAnimationData());
    // The bone's display node is a Skin when it shows a sheet picture; the cast gives null for
    // another kind of node, which the ASSERT below catches.
    auto* plainBody = dynamic_cast<engine::Skin*>(plain->getBone("body")->getDisplayRenderNode());
    auto* turnedBody = dynamic_cast<engine::Skin*>(turned->getBone("body")->getDisplayRenderNode());
    ASSERT_TRUE(plainBody && turnedBody);
    EXPECT_EQ(plainBody->getSpriteFrame(), frameNamed("hero_body.png"));
    EXPECT_EQ(turnedBody->getSpriteFrame(), frameNamed("hero_body.pngH40"));
}

// Follows hue 40 through refusal while shown, removal once released, and a fresh load, with hue 0
// staying loaded beside it.
TEST_F(HueArmatureLoadingTest, APurgeRemovesOneHueOnlyAndOnlyWhenNothingShowsIt) {
    EXPECT_FALSE(manager->TryPurgeArmature(kHeroFile, 40, 0, 0));  // never loaded
    manager->addArmatureFileInfoUseHsl(kHeroFile, 0, 0, 0);
    manager->addArmatureFileInfoUseHsl(kHeroFile, 40, 0, 0);
    frameUntilLoaded(kHeroFile, 0);
    frameUntilLoaded(kHeroFile, 40);

    engine::Armature* shown = keep(engine::Armature::create("hero", 40));
    // The armature's skins hold frames of hue 40, so the purge is refused and must leave those
    // frames in the cache.
    EXPECT_FALSE(manager->TryPurgeArmature(kHeroFile, 40, 0, 0));
    EXPECT_NE(frameNamed("hero_body.pngH40"), nullptr);

    // Emptied without releasing, because the next line gives back that reference by hand.
    kept.clear();
    shown->release();
    // create() leaves a reference in the autorelease pool. Until the pool is cleared the armature
    // lives on and its frames still count as shown.
    engine::AutoreleasePool::getCurrent().clear();
    // Success has to clear every trace of the hue: the finished state, the data record, the
    // texture and the frames. A record left behind could make the later load skip its sheets.
    EXPECT_TRUE(manager->TryPurgeArmature(kHeroFile, 40, 0, 0));
    EXPECT_FALSE(manager->IsArmatureLoadFinish(kHeroFile, 40, 0, 0));
    EXPECT_FALSE(manager->GetReader().HavedDataFromFile(kHeroFile, 40, 0, 0));
    EXPECT_EQ(textures->textureForPath("anim/hero/hero0.png", 40), nullptr);
    for (const Piece& piece : kPieces) {
        EXPECT_EQ(frameNamed(std::string(piece.name) + "H40"), nullptr) << piece.name;
        EXPECT_NE(frameNamed(piece.name), nullptr) << piece.name;
    }
    EXPECT_TRUE(manager->IsArmatureLoadFinish(kHeroFile, 0, 0, 0));
    EXPECT_FALSE(manager->TryPurgeArmature(kHeroFile, 40, 0, 0));  // nothing left of it

    // The next load of the hue loads its sheets again.
    manager->addArmatureFileInfoUseHsl(kHeroFile, 40, 0, 0);
    frameUntilLoaded(kHeroFile, 40);
    EXPECT_NE(frameNamed("hero_body.pngH40"), nullptr);
}

// A purge may succeed in part: the unused sheet goes, the one still shown stays, and the file no
// longer counts as loaded for that hue, so asking again brings back what is gone.
TEST_F(HueArmatureLoadingTest, ASheetPurgedBesideOneStillShownLoadsAgainWithItsHue) {
    // Two sheets; a sprite keeps showing a frame of the second.
    const char* const file = "anim/duo/hero.barmature";
    writeHero("anim/duo/", {"hero0.png", "extra.png"});
    folder.write("anim/duo/extra.plist", sheetText(frameEntry("extra.png", 0, 0, 8, 8), "extra.png"));
    writePicture("anim/duo/extra.png", engine::Image(8, 8, Color4B(200, 100, 50, 255)));
    manager->addArmatureFileInfoUseHsl(file, 40, 0, 0);
    frameUntilLoaded(file, 40);
    engine::Sprite* extra = engine::Sprite::createWithSpriteFrameName("extra.pngH40");
    ASSERT_NE(extra, nullptr);
    extra->retain();
    kept.push_back(extra);
    // Drops the pool's references, leaving the sprite alive through the one in `kept`, so
    // extra.png is the sheet still in use.
    engine::AutoreleasePool::getCurrent().clear();

    EXPECT_TRUE(manager->TryPurgeArmature(file, 40, 0, 0));
    EXPECT_EQ(frameNamed("hero_body.pngH40"), nullptr);
    EXPECT_NE(frameNamed("extra.pngH40"), nullptr);
    EXPECT_FALSE(manager->GetReader().HavedDataFromFile(file, 40, 0, 0));

    manager->addArmatureFileInfoUseHsl(file, 40, 0, 0);
    frameUntilLoaded(file, 40);
    EXPECT_NE(frameNamed("hero_body.pngH40"), nullptr);
    // The same frame object as before: reloading must reuse the surviving frame and not put a
    // second one under its name.
    EXPECT_EQ(frameNamed("extra.pngH40"), extra->getSpriteFrame());
}

// Three requests are queued before any frame runs. The files share the armature name and the sheet
// name and differ only in folder, so a mix-up of folders would show as a missing texture.
TEST_F(HueArmatureLoadingTest, AsynchronousLoadsFinishOnTheMainThreadInOrder) {
    const char* const files[] = {"anim/a/hero.barmature", "anim/b/hero.barmature", "anim/c/hero.barmature"};
    for (const char* directory : {"anim/a/", "anim/b/", "anim/c/"}) writeHero(directory, {"hero0.png"});
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::pair<int, float>> finished;
    engine::Node* target = engine::Node::create();
    target->retain();
    kept.push_back(target);
    // Clears the pool before the count is taken. Otherwise a later clearing would lower the count
    // and upset the comparison at the end.
    engine::AutoreleasePool::getCurrent().clear();
    const unsigned int references = target->getReferenceCount();
    for (int i = 0; i < 3; ++i) {
        // The index is captured by value, since the loop moves on before the callback runs;
        // `finished` and `mainThread` are captured by reference and must outlive the requests.
        manager->addArmatureFileInfoAsyncUseHsl(
            files[i], target,
            [&, i](float progress) {
                EXPECT_EQ(std::this_thread::get_id(), mainThread);
                finished.emplace_back(i, progress);
            },
            40, 0, 0);
    }
    // Each pending request holds one reference to its target, so the target cannot die before its
    // callback; all three are given back once the requests finish.
    EXPECT_EQ(target->getReferenceCount(), references + 3);
    for (int i = 0; i < 200 && finished.size() < 3; ++i) asyncFrame();
    // Progress is the finished share of the three requests, and the indices show that they finish
    // in the order they were made.
    const std::vector<std::pair<int, float>> expected = {{0, 1.0f / 3.0f}, {1, 2.0f / 3.0f}, {2, 1.0f}};
    EXPECT_EQ(finished, expected);
    EXPECT_EQ(target->getReferenceCount(), references);

    // Each file's sheets come from its own folder, whatever was asked for after it.
    for (const char* file : files) frameUntilLoaded(file, 40);
    for (const char* texture : {"anim/a/hero0.png", "anim/b/hero0.png", "anim/c/hero0.png"})
        EXPECT_NE(textures->textureForPath(texture, 40), nullptr) << texture;
    ASSERT_NE(engine::ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);

    // A file already loaded answers at once: nothing else is pending.
    float again = -1.0f;
    // Answered inside the call, with no frame in between. The target may be null, and progress is
    // 1 because no other request is waiting.
    manager->addArmatureFileInfoAsyncUseHsl(
        files[1], nullptr, [&](float progress) { again = progress; }, 40, 0, 0);
    EXPECT_EQ(again, 1.0f);
}

TEST_F(HueArmatureLoadingTest, JsonExportFilesLoadTheirSheetsWithTheHueToo) {
    // The same hero in its JSON export form, read on the loader thread.
    const char* const file = "anim/json/hero.ExportJson";
    // Supplies the sheet and its plist; the binary file written with them is not loaded in this
    // test.
    writeHero("anim/json/", {"hero0.png"});
    folder.write(file, test_support::readFile(std::string(BRAMBLE_SOURCE_DIR) +
                                              "/demo/world/animations/armature/hero/hero.ExportJson"));
    bool finished = false;
    manager->addArmatureFileInfoAsyncUseHsl(
        file, nullptr, [&](float) { finished = true; }, 30, 0, 0);
    for (int i = 0; i < 50 && !finished; ++i) asyncFrame();
    // Fatal, because waiting for the sheets makes no sense if the data never arrived.
    ASSERT_TRUE(finished);
    frameUntilLoaded(file, 30);
    EXPECT_NE(engine::ArmatureDataManager::getInstance()->getArmatureData("hero"), nullptr);
    EXPECT_NE(frameNamed("hero_body.pngH30"), nullptr);
    EXPECT_NE(textures->textureForPath("anim/json/hero0.png", 30), nullptr);
}

// A failed read must still call back, or whoever waits for the request would wait forever. The
// callback therefore means that the request is over, not that the armature can be used.
TEST_F(HueArmatureLoadingTest, AFileThatCannotBeReadFinishesItsRequestAndNeverReportsFinished) {
    // A negative value marks a callback that has not run yet, and the loop below stops on it.
    float progress = -1.0f;
    manager->addArmatureFileInfoAsyncUseHsl(
        "anim/none/missing.barmature", nullptr, [&](float done) { progress = done; }, 0, 0, 0);
    for (int i = 0; i < 50 && progress < 0.0f; ++i) asyncFrame();
    EXPECT_EQ(progress, 1.0f);
    EXPECT_EQ(manager->GetReader().GetPendingCount(), 0u);
    EXPECT_FALSE(manager->IsArmatureLoadFinish("anim/none/missing.barmature", 0, 0, 0));
    EXPECT_FALSE(manager->TryPurgeArmature("anim/none/missing.barmature", 0, 0, 0));

    // Damaged data the same way, synchronously.
    folder.write("anim/bad/hero.barmature", std::string("\x01\x02", 2));
    manager->addArmatureFileInfoUseHsl("anim/bad/hero.barmature", 0, 0, 0);
    EXPECT_FALSE(manager->IsArmatureLoadFinish("anim/bad/hero.barmature", 0, 0, 0));
    // Damaged data leaves no record behind, so the file does not pass for one already read.
    EXPECT_FALSE(manager->GetReader().HavedDataFromFile("anim/bad/hero.barmature", 0, 0, 0));
}

// Draws both hues in one picture, from loading through to pixels, and compares it with the golden
// one.
TEST_F(HueArmatureLoadingTest, TwoHuesOfOneArmatureSideBySide) {
    manager->addArmatureFileInfoUseHsl(kHeroFile, 0, 0, 0);
    manager->addArmatureFileInfoUseHsl(kHeroFile, 120, 0, 0);
    frameUntilLoaded(kHeroFile, 0);
    frameUntilLoaded(kHeroFile, 120);
    engine::Node* stage = engine::Node::create();
    stage->retain();
    kept.push_back(stage);
    const int hues[] = {0, 120};
    for (int i = 0; i < 2; ++i) {
        engine::Armature* hero = engine::Armature::create("hero", hues[i]);
        ASSERT_NE(hero, nullptr);
        // Puts the heroes at x 32 and 96, the middles of the two halves of the 128-wide picture.
        hero->setPosition(32.0f + 64.0f * static_cast<float>(i), 4.0f);
        hero->getAnimation()->play("walk", 0);
        // Advances the animation by hand by two sixtieths of a second, so the pose does not depend
        // on real time.
        hero->update(2.0f / 60.0f);
        stage->addChild(hero);
    }
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
    renderer.configure(128, 80, 1.0f, 1.0f, 0.0f, 0.0f);
    renderer.setClearColor(Color4B(40, 40, 60, 255));
    list.setBackend(&renderer);
    list.beginFrame();
    // Visits the stage directly with the identity transform, so no scene or camera takes part in
    // the picture.
    stage->visit(&list, engine::AffineTransform::identity());
    list.endFrame();
    const test_support::PictureComparison result =
        test_support::compareWithGolden(renderer.getImage(), "engine_ext", "hero_two_hues", kGoldenTolerance);
    EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
