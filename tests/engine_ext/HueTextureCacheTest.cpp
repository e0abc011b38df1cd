// Hue-shifted textures: their keys, the ".wdp" rule, synchronous and background loads, shared and failed
// loads, and 16-bit texels.
#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "engine/image/WdpCodec.h"
#include "engine/nodes/Node.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/HueKeys.h"
#include "src/engine_ext/HueShift.h"
#include "src/engine_ext/HueTextureCache.h"
#include "tests/engine_ext/HueCacheFixture.h"
#include "tests/support/FileBytes.h"

namespace {

using engine::Color4B;
using engine::Texture2D;

// The texel a straight-alpha opaque colour gives, turned by `hue`.
Color4B turned(const Color4B& c, int hue) {
    // HueShiftColour works on a packed 0xRRGGBB value: (200, 60, 20) goes in as 0xC83C14. Alpha
    // takes no part and is copied over.
    const uint32_t rgb = HueShiftColour(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b, hue);
    return Color4B(rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff, c.a);
}

// Opaque, with three different channels, so a turn or a swap of channels changes it visibly.
const Color4B kPlain(200, 60, 20, 255);

TEST(HueKeysTest, KeysAndTheWdpRule) {
    EXPECT_EQ(HueKey("/a/b.png", 30), "/a/b.pngH30");
    EXPECT_EQ(HueKey("/a/b.png", -180), "/a/b.pngH-180");
    // Hue 0 adds no suffix, so an unshifted texture has the same key as one loaded through the
    // engine's own calls.
    EXPECT_EQ(HueKey("/a/b.png", 0), "/a/b.png");
    EXPECT_EQ(HueSuffix(7), "H7");
    EXPECT_EQ(HueSuffix(0), "");

    // The cases agree with two steps: the final extension is put in lower case, then everything
    // from the last lower-case ".png" becomes ".wdp". "x.PNG.JPG" turns into "x.PNG.jpg", whose
    // upper-case ".PNG" no longer matches, while "dir.png/pic.jpg" loses its file name.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a/b.png", "a/b.wdp"},
        {"a/b.PNG", "a/b.wdp"},
        {"a/b.Png", "a/b.wdp"},
        {".PNG", ".wdp"},
        {"a/b.jpg", "a/b.jpg"},
        {"png", "png"},
        {"", ""},
        {"x.PNG.JPG", "x.PNG.jpg"},
        {"a.png/b.png", "a.png/b.wdp"},
        // Everything from the last ".png" goes, not only a final extension.
        {"a/b.png.bak", "a/b.wdp"},
        {"dir.png/pic.jpg", "dir.wdp"},
    };
    for (const auto& c : cases) EXPECT_EQ(WdpTexturePath(c.in), c.out) << c.in;
}

// Installs the caches without a 32-bit list, since these tests call the texture cache directly,
// and provides one small picture in a single colour.
class HueTextureCacheTest : public HueCacheFixture {
protected:
    void SetUp() override {
        HueCacheFixture::SetUp();
        install();
        path = writePicture("pic.png", engine::Image(4, 2, kPlain));
    }
    std::string path;
};

TEST_F(HueTextureCacheTest, ShiftedAndPlainTexturesAreSeparateWhicheverComesFirst) {
    for (bool shiftedFirst : {true, false}) {
        SCOPED_TRACE(shiftedFirst);
        // Drops the textures of the previous round, so the second order really loads again and is
        // not served from the cache.
        textures->removeUnusedTextures();
        Texture2D* shifted = nullptr;
        Texture2D* plain = nullptr;
        if (shiftedFirst) shifted = textures->addImageUseHSL(path.c_str(), 30, 0, 0);
        plain = textures->addImageUseHSL(path.c_str(), 0, 0, 0);
        if (!shiftedFirst) shifted = textures->addImageUseHSL(path.c_str(), 30, 0, 0);
        ASSERT_NE(shifted, nullptr);
        ASSERT_NE(plain, nullptr);
        EXPECT_NE(shifted, plain);
        // The last texel of the 4x2 picture, so the turn has to reach the end of the pixel data.
        EXPECT_EQ(plain->getPixels().texel(3, 1), kPlain);
        EXPECT_EQ(shifted->getPixels().texel(3, 1), turned(kPlain, 30));
        EXPECT_EQ(textures->getTextureForKey(path), plain);
        EXPECT_EQ(textures->getTextureForKey(path + "H30"), shifted);
        EXPECT_EQ(textures->textureForPath(path.c_str(), 30), shifted);
        EXPECT_EQ(textures->addImageUseHSL(path.c_str(), 30, 0, 0), shifted);  // cached once
        // The plain texture is shared with the engine's loader, because hue 0 uses the bare path
        // as its key.
        EXPECT_EQ(textures->addImage(path), plain);                            // the engine's entry too
    }
}

TEST_F(HueTextureCacheTest, SynchronousLoadsLimitTheHueAndBackgroundLoadsDoNot) {
    // A hue outside -180 to 180 counts as no shift here and is not cut to the nearest end: the
    // texture is stored under the bare path with its colours unchanged. That is why -181 below
    // returns the same texture.
    Texture2D* limited = textures->addImageUseHSL(path.c_str(), 200, 0, 0);
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(textures->getTextureForKey(path), limited);
    EXPECT_EQ(textures->getTextureForKey(path + "H200"), nullptr);
    EXPECT_EQ(limited->getPixels().texel(0, 0), kPlain);
    EXPECT_EQ(textures->addImageUseHSL(path.c_str(), -181, 0, 0), limited);

    Texture2D* arrived = nullptr;
    Texture2D* placeholder = textures->addImageLazyAsync(
        path.c_str(), nullptr, [&](Texture2D* t) { arrived = t; }, 200, false);
    // The background call hands out a texture before it has pixels. The same object is filled
    // later, so a pointer taken now stays the right one.
    ASSERT_NE(placeholder, nullptr);
    EXPECT_NE(placeholder, limited);
    EXPECT_FALSE(placeholder->hasPixels());
    EXPECT_EQ(g_iLoadingTextureCount, 1);
    runFramesUntil([&] { return arrived != nullptr; });
    EXPECT_EQ(arrived, placeholder);
    EXPECT_EQ(g_iLoadingTextureCount, 0);
    EXPECT_EQ(textures->getTextureForKey(path + "H200"), arrived);
    EXPECT_EQ(arrived->getPixels().texel(0, 0), turned(kPlain, 200));
    // Guards the check above: if a turn by 200 left this colour alone, that check would prove
    // nothing.
    EXPECT_NE(turned(kPlain, 200), kPlain);
}

TEST_F(HueTextureCacheTest, TwoRequestsShareOneLoadAndHearOfItInOrder) {
    engine::Node* first = engine::Node::create();
    engine::Node* second = engine::Node::create();
    // The test's own references, which let the counts be read after the pool is emptied and the
    // load has let go.
    first->retain();
    second->retain();
    std::vector<std::pair<int, Texture2D*>> heard;
    Texture2D* a = textures->addImageLazyAsync(
        path.c_str(), first,
        [&](Texture2D* t) {
            heard.push_back({1, t});
        },
        45, false);
    Texture2D* b = textures->addImageLazyAsync(
        path.c_str(), second,
        [&](Texture2D* t) {
            heard.push_back({2, t});
        },
        45, false);
    // The second request finds the same key in flight and joins it, so one load is counted, not
    // two.
    EXPECT_EQ(a, b);
    EXPECT_EQ(textures->getLoadingTextureCount(), 1u);
    EXPECT_EQ(g_iLoadingTextureCount, 1);
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_EQ(first->getReferenceCount(), 2u);  // the test's and the load's
    EXPECT_EQ(second->getReferenceCount(), 2u);

    runFramesUntil([&] { return heard.size() == 2; });
    EXPECT_EQ(heard[0], std::make_pair(1, a));
    EXPECT_EQ(heard[1], std::make_pair(2, a));
    EXPECT_EQ(g_iLoadingTextureCount, 0);
    // The load keeps its targets alive until they have been told, then gives its references back.
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    first->release();
    second->release();

    // Loaded now: the callback runs before the call returns.
    bool ranAtOnce = false;
    // The texture is cached by now, so no load is started and the count stays at 0.
    EXPECT_EQ(textures->addImageLazyAsync(
                  path.c_str(), nullptr, [&](Texture2D* t) { ranAtOnce = t == a; }, 45, false),
              a);
    EXPECT_TRUE(ranAtOnce);
    EXPECT_EQ(g_iLoadingTextureCount, 0);
}

TEST_F(HueTextureCacheTest, FailedBackgroundLoadsAreReportedAndCleanedUp) {
    const std::string broken = folder.write("broken.png", "not a picture");
    const struct {
        std::string file;
        bool placeholder;  // false: refused before a load starts
    } cases[] = {{broken, true}, {folder / "missing.png", true}, {folder.write("notes.txt", "text"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        engine::Node* target = engine::Node::create();
        target->retain();
        int calls = 0;
        // A marker that is compared but never dereferenced: it shows that the callback was really
        // given null and did not just leave the variable alone.
        Texture2D* told = reinterpret_cast<Texture2D*>(1);
        Texture2D* placeholder = textures->addImageLazyAsync(
            c.file.c_str(), target,
            [&](Texture2D* t) {
                ++calls;
                told = t;
            },
            60, false);
        // A damaged and a missing picture both get a placeholder and fail later, while the text
        // file is refused with null. The pointer is examined only here, before the frames run in
        // which the failed load is cleaned up.
        EXPECT_EQ(placeholder != nullptr, c.placeholder);
        // Every kind of failure reaches the callback, including the refusal that never started a
        // load.
        runFramesUntil([&] { return calls == 1; });
        EXPECT_EQ(told, nullptr);
        EXPECT_EQ(g_iLoadingTextureCount, 0);
        EXPECT_EQ(textures->getLoadingTextureCount(), 0u);
        // The placeholder must not remain under its key, or a later request would be served a
        // texture without pixels.
        EXPECT_EQ(textures->textureForPath(c.file.c_str(), 60), nullptr);
        engine::AutoreleasePool::getCurrent().clear();
        EXPECT_EQ(target->getReferenceCount(), 1u);
        target->release();
    }
    EXPECT_EQ(textures->addImageUseHSL(broken.c_str(), 60, 0, 0), nullptr);
    // Neither the failed background loads nor the failed synchronous one left an entry behind.
    EXPECT_EQ(textures->getCachedTextureCount(), 0u);
}

TEST_F(HueTextureCacheTest, DroppingTheCacheWithLoadsInFlightReleasesTargetsAndTheCount) {
    engine::Node* target = engine::Node::create();
    target->retain();
    bool called = false;
    textures->addImageLazyAsync(
        path.c_str(), target, [&](Texture2D*) { called = true; }, 10, false);
    EXPECT_EQ(g_iLoadingTextureCount, 1);
    // No frame has run since the request, so its result has not been delivered. From here on
    // `textures` points to a destroyed cache, and the test looks only at the global count, the
    // flag and the target.
    engine::TextureCache::destroyInstance();
    EXPECT_EQ(g_iLoadingTextureCount, 0);
    // The pending callback is dropped and not called, but its target is still released and the
    // global count still taken back.
    EXPECT_FALSE(called);
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_EQ(target->getReferenceCount(), 1u);
    target->release();
}

TEST_F(HueTextureCacheTest, WdpFilesServePngRequestsWhenSwitchedOn) {
    // Blue, whereas "pic.png" holds kPlain, so the colour of a texture tells which of the two
    // files was read.
    engine::Image wdpPicture(2, 2, Color4B(0, 0, 255, 255));
    const std::string wdpPng = writePicture("ciphered.png", wdpPicture);
    std::vector<unsigned char> bytes = test_support::readFileBytes(wdpPng);
    // Scrambles the bytes of an ordinary PNG in place, which gives the contents a ".wdp" file is
    // expected to have.
    engine::scrambleWdp(bytes.data(), bytes.size());
    ASSERT_TRUE(test_support::writeFile(folder / "pic.wdp", bytes));

    g_bIsUseBTexture = true;
    const std::string upper = folder / "pic.PNG";
    Texture2D* shifted = textures->addImageUseHSL(upper.c_str(), 120, 0, 0);
    ASSERT_NE(shifted, nullptr);
    EXPECT_EQ(shifted->getPixels().texel(0, 0), Color4B(255, 0, 0, 255));  // the .wdp picture, turned
    // The key is built from the ".wdp" path, not from the name that was asked for, so "pic.PNG"
    // and "pic.png" share one entry.
    EXPECT_EQ(textures->getTextureForKey(folder / "pic.wdpH120"), shifted);
    Texture2D* plain = textures->addImage(path);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getPixels().texel(0, 0), Color4B(0, 0, 255, 255));
    // The lookup applies the same change of path as the loads, otherwise it would miss the texture
    // just cached.
    EXPECT_EQ(textures->textureForPath(path.c_str(), 0), plain);

    g_bIsUseBTexture = false;
    // With the switch off the request goes back to the ".png" key, so the ".wdp" texture still in
    // the cache is not returned.
    EXPECT_EQ(textures->addImage(path)->getPixels().texel(0, 0), kPlain);
}

TEST_F(HueTextureCacheTest, PicturesWhoseFilesHaveNoAlphaKeepTheirColours) {
    const unsigned char rgb[] = {200, 60, 20, 200, 60, 20};
    // Uses libpng's simplified writer with PNG_FORMAT_RGB, so the file on disk has no alpha
    // channel. A row stride of 0 means tightly packed rows.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 1;
    image.format = PNG_FORMAT_RGB;
    const std::string opaque = folder / "opaque.png";
    ASSERT_TRUE(png_image_write_to_file(&image, opaque.c_str(), 0, rgb, 0, nullptr));

    Texture2D* now = textures->addImageUseHSL(opaque.c_str(), 90, 0, 0);
    ASSERT_NE(now, nullptr);
    // A hue was asked for, yet the colour is the file's own: pictures without alpha are not
    // turned, neither here nor in the background load below.
    EXPECT_EQ(now->getPixels().texel(1, 0), kPlain);
    Texture2D* later = nullptr;
    textures->addImageLazyAsync(
        opaque.c_str(), nullptr, [&](Texture2D* t) { later = t; }, 45, false);
    runFramesUntil([&] { return later != nullptr; });
    EXPECT_EQ(later->getPixels().texel(0, 0), kPlain);
}

TEST_F(HueTextureCacheTest, SixteenBitTexturesHoldTheTurnedColourInFourBitsAChannel) {
    const Color4B source(180, 90, 40, 255);
    const std::string file = writePicture("warm.png", engine::Image(2, 2, source));
    textures->setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    Texture2D* texture = textures->addImageUseHSL(file.c_str(), 150, 0, 0);
    // Put back before the checks, so a failing ASSERT cannot leave the 4-bit default in place.
    textures->setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->getPixelFormat(), engine::PixelFormat::RGBA4444);
    const Color4B want = turned(source, 150);
    // Rounds a channel to the nearest of 16 levels and widens it again: 90 gives (1350 + 127) /
    // 255 = 5, then 5 * 17 = 85.
    const auto four = [](int v) { return (v * 15 + 127) / 255 * 17; };
    // The turn is done at full precision and the rounding comes after it. The other way round, the
    // turn would start from colours already changed.
    EXPECT_EQ(texture->getPixels().texel(1, 1), Color4B(four(want.r), four(want.g), four(want.b), 255));
    EXPECT_NE(Color4B(four(want.r), four(want.g), four(want.b), 255), want);  // the rounding shows
}

}  // namespace
