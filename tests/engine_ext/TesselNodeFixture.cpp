/*
 * Writes a small sprite data set into a temporary folder and draws nodes made from it into
 * pictures that are compared with stored ones. `ImpData` serialises the records through a
 * `BitWriter`, and `SetUp` saves them next to two generated PNG files and points the file
 * utilities at the folder. Tests then pass a node to `render` and its picture to `expectGolden`.
 * `TearDown` drops the shared sprite state.
 */
#include "tests/engine_ext/TesselNodeFixture.h"

#include "engine/files/FileUtils.h"
#include "engine/nodes/Node.h"
#include "src/engine_ext/BitWriter.h"
#include "src/engine_ext/CCTesselAnimationCache.h"
#include "src/engine_ext/CCTesselSprite.h"
#include "tests/engine/support/GoldenImage.h"

namespace {

constexpr int kGoldenTolerance = 2;

engine::Image Filled(int width, int height, const engine::Color4B& left, const engine::Color4B& right) {
    engine::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, x < width / 2 ? left : right);
    // A white mark in the top-left corner shows which way a part is turned.
    image.setPixel(0, 0, engine::Color4B(255, 255, 255, 255));
    image.setPixel(1, 0, engine::Color4B(255, 255, 255, 255));
    image.setPixel(0, 1, engine::Color4B(255, 255, 255, 255));
    return image;
}

struct Part {
    int module, x, y, flags;
};
struct Step {
    int x, y, duration, frame;
};

// Field order matters, as the format has no tags: id, name, part count, then five integers a part,
// the last repeating the module id.
void WriteFrame(BitWriter& w, int id, const std::string& name, const std::vector<Part>& parts) {
    w.WriteInt(id), w.WriteString(name), w.WriteInt(static_cast<int>(parts.size()));
    for (const Part& p : parts)
        w.WriteInt(p.module), w.WriteInt(p.x), w.WriteInt(p.y), w.WriteInt(p.flags), w.WriteInt(p.module);
}

// A step is written as offset, duration and frame id, so {1, 0, 1, 2} shows frame 2 for one tick,
// moved by (1, 0).
void WriteAnim(BitWriter& w, int id, const std::string& name, const std::vector<Step>& steps) {
    w.WriteInt(id), w.WriteString(name), w.WriteInt(static_cast<int>(steps.size()));
    for (const Step& s : steps) w.WriteInt(s.x), w.WriteInt(s.y), w.WriteInt(s.duration), w.WriteInt(s.frame);
}

std::vector<unsigned char> ImpData() {
    BitWriter w;
    w.WriteString("imp");
    w.WriteInt(1000);  // part capacity, more than any frame needs
    w.WriteInt(0);     // batch layer
    w.WriteInt(2);
    w.WriteInt(2), w.WriteInt(0), w.WriteString("top.png");  // written out of id order on purpose
    w.WriteInt(1), w.WriteInt(0), w.WriteString("left.png");
    // Columns are id, image index, x, y, width, height. The index counts images by ascending id,
    // so 0 is "left.png" although "top.png" is written first. Module 32 spans x 6 to 10 of an
    // image 8 wide.
    const int modules[][6] = {{10, 0, 0, 0, 4, 8}, {11, 0, 4, 0, 4, 8},  {20, 1, 0, 0, 4, 4},
                              {30, 5, 0, 0, 4, 4}, {31, -1, 0, 0, 4, 4}, {32, 0, 6, 0, 4, 8}};
    w.WriteInt(6);
    for (const auto& m : modules) {
        for (int field : m) w.WriteInt(field);
        w.WriteString("");
    }
    w.WriteInt(4);
    WriteFrame(w, 1, "", {{10, 0, -8, 0}, {11, 4, -8, 0}, {20, 2, -12, 0}});
    WriteFrame(w, 2, "hit", {{20, 0, -4, 2}});
    WriteFrame(w, 3, "", {{10, 0, -8, 4}});
    WriteFrame(w, 4, "", {{30, 0, -4, 0}, {10, 0, -8, 0}, {31, 0, -4, 0}, {32, 0, -8, 0}});
    w.WriteInt(3);
    WriteAnim(w, 100, "walk", {{0, 0, 2, 1}, {1, 0, 1, 2}, {0, 0, 3, 3}});
    WriteAnim(w, 101, "idle", {{0, 0, 1, 1}});
    WriteAnim(w, 102, "broken", {{0, 0, 1, 4}});
    return w.GetBytes();
}

}  // namespace

void TesselNodeFixture::SetUp() {
    ASSERT_FALSE(folder.path().empty());
    writeData(kName, ImpData());  // makes the folder too
    ASSERT_TRUE(Filled(8, 8, engine::Color4B(255, 0, 0, 255), engine::Color4B(0, 255, 0, 255))
                    .savePNG(folder / "animations/test/imp/left.png"));
    ASSERT_TRUE(Filled(4, 4, engine::Color4B(0, 0, 255, 255), engine::Color4B(0, 0, 255, 255))
                    .savePNG(folder / "animations/test/imp/top.png"));
    engine::FileUtils::getInstance()->setSearchPaths({folder.path() + "/"});
    engine::FileUtils::getInstance()->purgeCachedEntries();
}

void TesselNodeFixture::TearDown() {
    // Autoreleased objects go first, while the batch parent and the animation cache are still in
    // place.
    pool.clear();
    CCTesselSprite::SetBatchParent(nullptr);
    CCTesselAnimationCache::purgeSharedAnimationCache();
}

void TesselNodeFixture::writeData(const std::string& name, const std::vector<unsigned char>& bytes) {
    // "test/imp" gives "imp". Without a slash `rfind` returns npos, and adding 1 wraps to 0, so
    // the whole name is kept.
    const std::string base = name.substr(name.rfind('/') + 1);
    folder.write("animations/" + name + "/" + base + ".bsprite", std::string(bytes.begin(), bytes.end()));
}

const engine::Image& TesselNodeFixture::render(engine::Node* root, int width, int height) {
    renderer.configure(width, height, 1.0f, 1.0f, 0.0f, 0.0f);
    renderer.setClearColor(engine::Color4B(40, 40, 60, 255));
    list.setBackend(&renderer);
    list.beginFrame();
    root->visit(&list, engine::AffineTransform::identity());
    list.endFrame();
    // The picture belongs to `renderer`, which the next call draws with again, so copy it to
    // compare two renders.
    return renderer.getImage();
}

void TesselNodeFixture::expectGolden(const engine::Image& image, const std::string& name) {
    const test_support::PictureComparison result =
        test_support::compareWithGolden(image, "engine_ext", name, kGoldenTolerance);
    EXPECT_TRUE(result.matches) << name << ": " << result.message;
}
