// Each kind of label drawn by the software backend and compared with a committed picture.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/label/FontCache.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelBMFont.h"
#include "engine/label/LabelTTF.h"
#include "engine/nodes/Node.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/label/LabelFixtures.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Size;
using engine::TextHAlignment;
using engine::TextVAlignment;
using engine::Vec2;

const Color4B kBackground(40, 44, 52, 255);
// Shared by all the comparisons here, so raising it loosens each picture's check at once.
constexpr int kTolerance = 8;

// The failure is not fatal, so a mismatch is reported with the comparison's own message and the
// test still runs to its end.
void expectMatchesGolden(const engine::Image& drawn, const std::string& name) {
    const test_support::PictureComparison result =
        test_support::compareWithGolden(drawn, "engine/label", name, kTolerance);
    EXPECT_TRUE(result.matches) << result.message;
}

// Starts each picture from empty caches, so glyphs and textures loaded by an earlier test cannot
// influence it.
class LabelGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        engine::FontCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
    }
    void TearDown() override {
        // Frees the labels and the roots made by place() before the caches are destroyed.
        engine::AutoreleasePool::getCurrent().clear();
        engine::FontCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    // A scene root holding `label` at `position` by its bottom-left corner.
    engine::Node* place(engine::Node* label, const Vec2& position) {
        // The root is not retained, so the returned pointer is good only until the pool is cleared
        // in TearDown. The anchor is set to (0, 0) so that the position means the label's corner
        // and not another point of its box.
        engine::Node* root = engine::Node::create();
        label->setAnchorPoint(Vec2(0, 0));
        label->setPosition(position);
        root->addChild(label);
        return root;
    }

    test_support::TempFolder folder{"engine-label-golden"};
};

TEST_F(LabelGoldenTest, TrueTypeTextWrapsAtTheBoxWidthAndCentresEachLine) {
    engine::LabelTTF* label = engine::LabelTTF::create(
        "Labels wrap at the box width, centred: d\u00e9j\u00e0 vu, \u00fcber na\u00efve!",
        label_fixtures::defaultFontPath(), 14, Size(150, 70), TextHAlignment::Center, TextVAlignment::Center);
    label->setColor(Color3B(255, 220, 120));
    // Line count and size are checked before the picture, so a wrapping error shows up as a number
    // and not only as differing pixels.
    EXPECT_EQ(label->getLineCount(), 3u);
    // The box fixes the size at 150 x 70 whatever the three lines need; placed at (5, 5) in 160 x
    // 80 it has a margin of 5 all round.
    EXPECT_EQ(label->getContentSize(), Size(150, 70));
    expectMatchesGolden(label_fixtures::renderNode(place(label, Vec2(5, 5)), 160, 80, kBackground), "ttf_wrap_center");
}

TEST_F(LabelGoldenTest, TrueTypeOutlineAndShadowSitBehindRightAndBottomAlignedText) {
    engine::LabelTTF* label = engine::LabelTTF::create("HP 1234\nMP 56", label_fixtures::defaultFontPath(), 20,
                                                       Size(110, 60), TextHAlignment::Right, TextVAlignment::Bottom);
    // The text sits against the right and bottom edges of its box, so the margin of 5 has to hold
    // the outline of 2 and the shadow's shift of 3 right and 3 down.
    label->enableOutline(Color4B(20, 20, 160, 255), 2);
    label->enableShadow(Color4B(0, 0, 0, 160), Vec2(3, -3));
    expectMatchesGolden(label_fixtures::renderNode(place(label, Vec2(5, 5)), 120, 70, kBackground),
                        "ttf_outline_shadow");
}

TEST_F(LabelGoldenTest, AGlyphTheFontLacksIsDrawnAsItsMissingGlyphBox) {
    // The accented letter after the box shows that a covered character is still drawn normally
    // after a missing one.
    engine::LabelTTF* label = engine::LabelTTF::create("A\u4E2DB \u00e9", "", 24);
    expectMatchesGolden(label_fixtures::renderNode(place(label, Vec2(4, 4)), 90, 36, kBackground), "ttf_missing_glyph");
}

TEST_F(LabelGoldenTest, BitmapFontTextWrapsAtItsWidthAlignsRightAndKerns) {
    // The font is written anew for this test, so the picture also depends on the dot patterns in
    // the fixtures.
    const std::string font = label_fixtures::writePixelFont(folder.path());
    engine::LabelBMFont* label =
        engine::LabelBMFont::create("HIP AB\nAB \u00e9\u4E2D PIP HIP", font, 80, TextHAlignment::Right);
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(120, 255, 160));
    // Three lines of 20. "HIP AB" takes 36 + 6 + 22 = 64. The second part would reach 94 with
    // "PIP", so it breaks before that word, and "PIP HIP" takes 78 of the 80.
    EXPECT_EQ(label->getContentSize(), Size(80, 60));
    expectMatchesGolden(label_fixtures::renderNode(place(label, Vec2(4, 4)), 88, 68, kBackground), "bmfont_wrap_right");
}

TEST_F(LabelGoldenTest, CharMapTextTakesOneCellPerCharacterAndSkipsCharactersWithoutOne) {
    const std::string digits = label_fixtures::writeDigitMap(folder.path());
    engine::LabelAtlas* label = engine::LabelAtlas::create("1234/5678 90", digits, 12, 16, '/');
    ASSERT_NE(label, nullptr);
    label->setColor(Color3B(255, 90, 90));
    label->setOpacity(200);
    // Twelve characters of 12 units make 144. The space lies before "/" and has no cell, yet it
    // still takes up the width of one.
    EXPECT_EQ(label->getContentSize(), Size(144, 16));
    expectMatchesGolden(label_fixtures::renderNode(place(label, Vec2(2, 2)), 148, 20, kBackground), "atlas_digits");
}

}  // namespace
