/*
 * Checks the synchronous way into the texture cache: a name is resolved to a full path, the bytes
 * are read from disk or from a file source, decoded, and the texture is kept under that path. Each
 * test starts with a new cache and new file utilities and one small PNG on disk. Expected texels
 * come from the same in-memory picture the PNG was saved from. Failures must give null and a log
 * line, and leave nothing under the key.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileSource.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/FileBytes.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color4B;

// Serves whole files by the exact name asked for, as the library's packs do; nothing else.
class PackedFiles : public engine::FileSource {
public:
    std::map<std::string, std::vector<unsigned char>> files;

    // An unknown name returns false and leaves `out` untouched; a known one replaces its content
    // with a copy, so the stored bytes can be served again.
    bool load(const std::string& name, std::vector<unsigned char>& out) override {
        const auto it = files.find(name);
        if (it == files.end()) return false;
        out = it->second;
        return true;
    }
    bool exists(const std::string& name) override { return files.count(name) > 0; }
    bool existsInPack(const std::string& name) override { return exists(name); }
    void setPackageRoot(const std::string&) override {}
    bool loadPackageList(const std::string&) override { return false; }
};

// A 3x2 picture with a different colour in every pixel.
engine::Image picture() {
    // Position shows in the colour, so swapped rows or columns are noticed: pixel (2, 1) is (80,
    // 100, 7, 255).
    engine::Image image(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y,
                           Color4B(static_cast<unsigned char>(40 * x), static_cast<unsigned char>(100 * y), 7, 255));
    return image;
}

// A texture's texels as bytes.
std::vector<unsigned char> texels(const engine::Texture2D* texture) {
    // A texture without pixels gives an empty vector. Otherwise the copy spans rowBytes times
    // height, which is 12 * 2 = 24 bytes for the 3x2 picture in RGBA8888.
    const engine::PixelView view = texture->getPixels();
    if (!view.rgba) return {};
    return std::vector<unsigned char>(view.rgba, view.rgba + static_cast<size_t>(view.rowBytes()) * view.height);
}

class TextureCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        engine::FileUtils::destroyInstance();
        engine::TextureCache::destroyInstance();
        cache = engine::TextureCache::getInstance();
        // Written empty just to get the `pics` folder made; savePNG then replaces the file with
        // the picture.
        pngPath = folder.write("pics/stone.png", "");  // the folder for the picture
        ASSERT_TRUE(picture().savePNG(pngPath));
    }
    void TearDown() override {
        engine::TextureCache::destroyInstance();
        // A test's file source is a local that is already destroyed when TearDown runs, so the
        // pointer to it is dropped before the file utilities are taken down.
        engine::FileUtils::getInstance()->setFileSource(nullptr);
        engine::FileUtils::destroyInstance();
    }

    // Holds the textures the cache hands out until a test clears it. Reference counts therefore
    // include the pool's share before that point.
    engine::AutoreleasePool pool;
    test_support::TempFolder folder{"engine-textures"};
    std::string pngPath;
    engine::TextureCache* cache = nullptr;
};

TEST_F(TextureCacheTest, ALooseFileIsDecodedOnceAndKeptUnderItsPath) {
    engine::Texture2D* texture = cache->addImage(pngPath);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelsHigh(), 2);
    EXPECT_EQ(texture->getContentSize(), engine::Size(3, 2));
    EXPECT_EQ(texels(texture), picture().getData());  // opaque: premultiplying changes nothing
    EXPECT_EQ(cache->getTextureForKey(pngPath), texture);

    // Later calls are served from the cache, even when the file has gone meanwhile.
    ASSERT_TRUE(test_support::removeTree(pngPath));
    // With the file deleted, a second read would fail and give null, so getting the same texture
    // proves that the cache answered.
    EXPECT_EQ(cache->addImage(pngPath), texture);
    pool.clear();
    EXPECT_EQ(texture->getReferenceCount(), 1u);  // the cache's reference
}

TEST_F(TextureCacheTest, RelativeNamesResolveThroughTheSearchPathsToOneTexture) {
    engine::FileUtils::getInstance()->addSearchPath(folder.path());
    engine::Texture2D* texture = cache->addImage("pics/stone.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(cache->getTextureForKey(pngPath), texture);
    // The key is the resolved path and not the name asked for, which is why the relative and the
    // full name share one texture.
    EXPECT_EQ(cache->getTextureForKey("pics/stone.png"), nullptr);
    EXPECT_EQ(cache->addImage(pngPath), texture);
}

TEST_F(TextureCacheTest, PackedFilesAreReadThroughTheFileSourceByTheirName) {
    PackedFiles packs;
    // Real PNG bytes under a name that has no loose file in the test folder, so the picture has to
    // come from the file source.
    packs.files["art/packed.png"] = test_support::readFileBytes(pngPath);
    engine::FileUtils::getInstance()->setFileSource(&packs);
    engine::Texture2D* texture = cache->addImage("art/packed.png");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texels(texture), picture().getData());
    EXPECT_EQ(cache->getTextureForKey(engine::FileUtils::getInstance()->fullPathForFilename("art/packed.png")),
              texture);
}

TEST_F(TextureCacheTest, UnreadableOrUndecodablePicturesGiveNullAndALogLine) {
    const std::vector<unsigned char> png = test_support::readFileBytes(pngPath);
    // Guards the iterators below, which cut the file after 40 bytes.
    ASSERT_GT(png.size(), 40u);
    struct Case {
        const char* name;
        std::string bytes;
        bool written;
        const char* logged;
    };
    // A file that does not exist is reported as unreadable, while an empty one counts as read and
    // fails in decoding. The last two are true beginnings of the PNG, so a decoder that checks
    // just the start of the data would let them through.
    const Case cases[] = {
        {"missing.png", "", false, "texture: cannot read"},
        {"empty.png", "", true, "is not a readable picture"},
        {"text.png", "no picture here", true, "is not a readable picture"},
        {"cut.png", std::string(png.begin(), png.begin() + 40), true, "is not a readable picture"},
        {"header-only.png", std::string(png.begin(), png.begin() + 8), true, "is not a readable picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        if (c.written) {
            ASSERT_TRUE(test_support::writeFile(path, c.bytes));
        }
        // Made anew for every case, so a message logged for one file cannot satisfy the check for
        // the next.
        engine::LogRecorder logs;
        EXPECT_EQ(cache->addImage(path), nullptr);
        EXPECT_TRUE(logs.contains(c.logged));
        EXPECT_EQ(cache->getTextureForKey(path), nullptr);
    }
    // A failure is not remembered: the file loads once it is readable.
    ASSERT_TRUE(test_support::writeFile(folder / "text.png", png));
    // The same path failed in the loop above and now holds the good PNG.
    EXPECT_NE(cache->addImage(folder / "text.png"), nullptr);
}

}  // namespace
