/*
 * Loads real fonts and descriptors through the font cache and the three label classes, then checks
 * the results by atlas pointers, sizes, quad counts, log lines and rendered pixels. The fixture
 * gives each test a new FontCache and TextureCache, because both are process-wide and would
 * otherwise carry atlases, the default font and already-logged messages from one test to the next.
 * Labels come from the autorelease pool, so a test that clears the pool midway must first retain
 * the label it goes on using. A LogRecorder has to exist before the calls whose messages it
 * checks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontCache.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelBMFont.h"
#include "engine/label/LabelTTF.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/label/LabelFixtures.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::FontCache;
using engine::LabelTTF;
using engine::Size;

// Serves both as the clear colour and as the reference handed to anythingDrawn; the two must stay
// equal or an empty picture would count as drawn.
const engine::Color4B kBlack(0, 0, 0, 255);

// True when some pixel of the picture differs from `background`.
bool anythingDrawn(const engine::Image& image, const engine::Color4B& background) {
    // Stops at the first differing pixel, so only an empty picture is scanned in full.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixel(x, y) != background) return true;
    return false;
}

// Owns the temporary folder and resets the shared caches around each test, so no test depends on
// the order in which they run.
class FontCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes googletest skip the test body, so no test writes fonts
        // into a folder that could not be made.
        ASSERT_FALSE(folder.path().empty());
        // The old instance has to go before the default font is set, since the setting is made on
        // the instance that getInstance returns afterwards.
        FontCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
    }
    void TearDown() override {
        // Autoreleased labels are let go first, while the caches they were made from still exist;
        // the caches follow.
        engine::AutoreleasePool::getCurrent().clear();
        FontCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }

    test_support::TempFolder folder{"engine-label"};
};

TEST_F(FontCacheTest, AFontThatIsMissingOrNotAFontFallsBackToTheDefaultWithALogLine) {
    // The two names cover two failures: "Arial" is not found as a font, while this file exists and
    // can be opened but does not parse as one.
    const std::string notAFont = folder.write("broken.ttf", "this is not a font file at all");
    for (const std::string& name : {std::string("Arial"), notAFont}) {
        // A recorder for each name keeps the count below from mixing the messages of the two
        // rounds.
        engine::LogRecorder recorder;
        LabelTTF* label = LabelTTF::create("Initializing", name, 22, Size(300, 0), engine::TextHAlignment::Center);
        ASSERT_NE(label, nullptr) << name;
        ASSERT_NE(label->getFontAtlas(), nullptr) << name;
        EXPECT_EQ(label->getFontAtlas()->getFontFile(), label_fixtures::defaultFontPath()) << name;
        EXPECT_TRUE(recorder.contains(name + " is not available")) << name;
        EXPECT_TRUE(recorder.contains("using " + label_fixtures::defaultFontPath())) << name;
        // The width is that of the requested box, 300, whatever font was used in the end.
        EXPECT_EQ(label->getContentSize().width, 300.0f);
        EXPECT_EQ(label->getFontName(), name);  // the label keeps the name it was given
        // More labels in the same font fall back without saying it again.
        LabelTTF::create("Please wait", name, 30);
        // The second label asks for size 30 instead of 22, so this holds the message to once per
        // font name and not once per size.
        EXPECT_EQ(recorder.count(name + " is not available"), 1u) << name;
    }
}

TEST_F(FontCacheTest, WithoutAnyFontALabelStillExistsAndDrawsNothing) {
    // The file is never written, so the requested font and the fallback both fail and the cache
    // has nothing to hand out.
    FontCache::getInstance()->setDefaultFontFile(folder / "none.ttf");
    engine::LogRecorder recorder;
    LabelTTF* label = LabelTTF::create("HP 100", "Arial", 20, Size(80, 30));
    ASSERT_NE(label, nullptr);
    // A null atlas is a valid state for a label, and code that uses getFontAtlas has to allow for
    // it.
    EXPECT_EQ(label->getFontAtlas(), nullptr);
    EXPECT_TRUE(recorder.contains("no font to draw text with"));
    // With no glyphs to measure, the size can only come from the box, 80 x 30.
    EXPECT_EQ(label->getContentSize(), Size(80, 30));
    EXPECT_TRUE(label->getQuads().empty());
    // Rendering goes through the normal visit, which shows that drawing copes with the null atlas
    // too.
    EXPECT_FALSE(anythingDrawn(label_fixtures::renderNode(label, 40, 20, kBlack), kBlack));
}

TEST_F(FontCacheTest, LabelsShareAtlasesPerFontSizeAndOutlineAndKeepThemPastTheCache) {
    LabelTTF* a = LabelTTF::create("Abc", "", 18);
    // A size of 18.2 becomes 18 whole pixels, so this label has to land on the same atlas as the
    // one above; the different text plays no part in the choice.
    LabelTTF* b = LabelTTF::create("cbA", label_fixtures::defaultFontPath(), 18.2f);
    LabelTTF* outlined = LabelTTF::create("Abc", label_fixtures::defaultFontPath(), 18);
    // Font and size match the first label, so the outline width alone must lead to a separate
    // atlas.
    outlined->enableOutline(engine::Color4B(0, 0, 0, 255), 2);
    ASSERT_NE(a->getFontAtlas(), nullptr);
    EXPECT_EQ(a->getFontAtlas(), b->getFontAtlas());
    EXPECT_NE(a->getFontAtlas(), outlined->getFontAtlas());
    EXPECT_EQ(outlined->getFontAtlas()->getOutline(), 2);
    EXPECT_EQ(a->getFontAtlas()->getPixelSize(), 18);

    // The cache goes; the labels keep their fonts and still draw.
    a->retain();
    // This frees the two other labels, while the retain above keeps the first alive. Without that
    // retain the render below would use a deleted label.
    engine::AutoreleasePool::getCurrent().clear();
    FontCache::destroyInstance();
    EXPECT_TRUE(anythingDrawn(label_fixtures::renderNode(a, 60, 30, kBlack), kBlack));
    a->release();
}

TEST_F(FontCacheTest, GlyphsAreRenderedOnceAndThePageTextureStaysUntilANewGlyphArrives) {
    // The text is short enough for one page, which the checks below rely on when they follow page
    // 0 alone.
    LabelTTF* first = LabelTTF::create("HP 1234/5678", "", 16);
    engine::FontAtlas* atlas = first->getFontAtlas();
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->getPageCount(), 1u);
    const engine::Texture2D* page = atlas->getPageTexture(0);
    ASSERT_NE(page, nullptr);
    // Asking twice without new glyphs returns the same object, so the texture is not rebuilt on
    // each request.
    EXPECT_EQ(atlas->getPageTexture(0), page);

    // The same glyphs again: nothing new is rendered, the page keeps its texture.
    LabelTTF::create("5678/1234 HP", "", 16);
    // The same characters in another order at the same size find all their glyphs in the atlas.
    EXPECT_EQ(atlas->getPageTexture(0), page);

    // A new glyph remakes the page's texture; the old one lives until the end of the frame.
    LabelTTF::create("Q", "", 16);
    const engine::Texture2D* remade = atlas->getPageTexture(0);
    // Comparing addresses works because the old texture is still alive here; had it been freed,
    // the new one could have been given the same address.
    EXPECT_NE(remade, page);
    // Q went onto page 0, which ties the new texture to the glyph that was just added.
    EXPECT_EQ(atlas->glyph(U'Q').fill.page, 0);
}

TEST_F(FontCacheTest, AGlyphMissingFromTheFontShowsTheMissingShapeAndIsLoggedOnce) {
    engine::LogRecorder recorder;
    LabelTTF* withMissing = LabelTTF::create("A\u4E2DB", "", 20);
    LabelTTF::create("\u4E2D", "", 20);
    LabelTTF* without = LabelTTF::create("AB", "", 20);
    // Two labels ask for the character and one message appears: the atlas remembers the miss.
    EXPECT_EQ(recorder.count("has no glyph for U+4E2D"), 1u);
    const engine::AtlasGlyph& missing = withMissing->getFontAtlas()->glyph(0x4E2D);
    // Index 0 is the glyph that TrueType fonts reserve for characters they do not cover.
    EXPECT_EQ(missing.index, 0u);
    EXPECT_GT(missing.advance, 0.0f);
    EXPECT_GE(missing.fill.page, 0);  // the font's own missing-glyph box is drawn
    // The box has an advance like other glyphs, so the text with it is wider than "AB" alone.
    EXPECT_GT(withMissing->getContentSize().width, without->getContentSize().width);
    EXPECT_EQ(withMissing->getQuads().quadCount(), 3u);
}

TEST_F(FontCacheTest, SizesOutsideTheUsableRangeAreClampedWithALogLine) {
    // Rounding is not clamping: 11.6 becomes 12 silently, while 1000, 0, -5 and NaN are moved into
    // the range and logged. NaN needs its own row because its comparisons with a lower or an upper
    // limit are both false.
    const struct {
        float size;
        int pixels;
        bool logged;
    } cases[] = {{11.6f, 12, false},
                 {1000.0f, FontCache::kMaxPixelSize, true},
                 {0.0f, 1, true},
                 {-5.0f, 1, true},
                 {std::nanf(""), 1, true}};
    for (const auto& c : cases) {
        engine::LogRecorder recorder;
        engine::FontAtlas* atlas = FontCache::getInstance()->getFontAtlas("", c.size, 0);
        ASSERT_NE(atlas, nullptr) << c.size;
        EXPECT_EQ(atlas->getPixelSize(), c.pixels) << c.size;
        // Comparing with the flag also checks that the 11.6 row writes no such message.
        EXPECT_EQ(recorder.contains("is taken as"), c.logged) << c.size;
    }
    // The outline width has its own upper limit, so 99 comes back as kMaxOutline.
    EXPECT_EQ(FontCache::getInstance()->getFontAtlas("", 12, 99)->getOutline(), FontCache::kMaxOutline);
}

TEST_F(FontCacheTest, UnusedFontsAreDroppedAndUsedOnesKept) {
    LabelTTF* kept = LabelTTF::create("kept", "", 14);
    kept->retain();
    LabelTTF::create("dropped", "", 30);
    // The size 30 label dies here, which leaves its atlas without a label; the retained one
    // survives.
    engine::AutoreleasePool::getCurrent().clear();
    engine::FontAtlas* atlas = kept->getFontAtlas();
    // Read after the pool is cleared, so that no pending release can change the count between the
    // two readings.
    const unsigned before = atlas->getReferenceCount();
    FontCache::getInstance()->removeUnusedFonts();
    EXPECT_EQ(atlas->getReferenceCount(), before);
    // The same pointer shows that the cache kept its entry; a dropped entry would have been loaded
    // again as another atlas.
    EXPECT_EQ(FontCache::getInstance()->getFontAtlas("", 14, 0), atlas);
    kept->release();
}

TEST_F(FontCacheTest, BitmapAndCharMapLabelsRefuseWhatTheyCannotLoad) {
    engine::LogRecorder recorder;
    EXPECT_EQ(engine::LabelBMFont::create("AB", folder / "missing.fnt"), nullptr);
    EXPECT_TRUE(recorder.contains("cannot read"));
    // This file can be read but describes no characters, so it gets past the "cannot read" case
    // and fails as a descriptor.
    const std::string damaged = folder.write("damaged.fnt", "common lineHeight=20\n");
    EXPECT_EQ(engine::LabelBMFont::create("AB", damaged), nullptr);
    EXPECT_TRUE(recorder.contains("damaged.fnt is not a usable font descriptor"));

    // A descriptor whose page image is missing still makes a label that lays out but draws nothing.
    const std::string noPage = folder.write("nopage.fnt",
                                            "common lineHeight=20 base=16 pages=1\npage id=0 file=gone.png\n"
                                            "char id=65 x=0 y=0 width=4 height=4 xadvance=5 page=0\n");
    engine::LabelBMFont* label = engine::LabelBMFont::create("AA", noPage);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(recorder.contains("page gone.png of"));
    // Two characters with an xadvance of 5 give 10, and lineHeight gives 20; the layout needs only
    // the descriptor, not the page image.
    EXPECT_EQ(label->getContentSize(), Size(10, 20));
    EXPECT_FALSE(anythingDrawn(label_fixtures::renderNode(label, 20, 20, kBlack), kBlack));

    const std::string digits = label_fixtures::writeDigitMap(folder.path());
    // A cell width of 0 is refused although the image itself loads. The last call uses the same
    // map with 12 x 16 cells and succeeds, so the refusal comes from the width.
    EXPECT_EQ(engine::LabelAtlas::create("12", digits, 0, 16, '/'), nullptr);
    EXPECT_EQ(engine::LabelAtlas::create("12", folder / "none.png", 12, 16, '/'), nullptr);
    EXPECT_NE(engine::LabelAtlas::create("12", digits, 12, 16, '/'), nullptr);
}

TEST_F(FontCacheTest, ABitmapFontLeavesOutCharactersItLacksAndLogsEachOnce) {
    const std::string font = label_fixtures::writePixelFont(folder.path());
    engine::LogRecorder recorder;
    engine::LabelBMFont* label = engine::LabelBMFont::create("AZB", font);
    ASSERT_NE(label, nullptr);
    // Z is left out but still stands between A and B, so their kerning of -2 does not apply: 12 +
    // 12 = 24.
    EXPECT_EQ(label->getContentSize(), Size(24, 20));  // A and B, 12 each; Z takes no room
    EXPECT_EQ(label->getQuads().quadCount(), 2u);
    label->setString("BZA");
    label->setString("A\xFF\u00e9");  // a broken byte decodes to U+FFFD, which the font lacks too
    // Z was in the first text and again in "BZA", yet it is reported once for the font.
    EXPECT_EQ(recorder.count("has no character U+005A"), 1u);
    EXPECT_EQ(recorder.count("has no character U+FFFD"), 1u);
    // A and the accented e remain; the broken byte gets no quad.
    EXPECT_EQ(label->getQuads().quadCount(), 2u);
    label->setString("AB");
    EXPECT_EQ(label->getContentSize(), Size(22, 20));  // the pair is kerned by -2
}

TEST_F(FontCacheTest, TrueTypeTextIsKernedFromTheFontsKerningTable) {
    // This is the atlas that the size 32 labels below draw from, so its kerning is in the same
    // units as their widths.
    engine::FontAtlas* atlas = FontCache::getInstance()->getFontAtlas("", 32, 0);
    ASSERT_NE(atlas, nullptr);
    const float kerning = atlas->kerning(atlas->glyph(U'A'), atlas->glyph(U'V'));
    EXPECT_LT(kerning, 0.0f);
    // Measured in separate labels, the two letters cannot be kerned against each other, so the sum
    // is the unkerned width.
    const float apart =
        LabelTTF::create("A", "", 32)->getContentSize().width + LabelTTF::create("V", "", 32)->getContentSize().width;
    // The 1.0 is slack. It tells kerned from unkerned text as long as the pair's kerning at this
    // size is -1 or stronger.
    EXPECT_LT(LabelTTF::create("AV", "", 32)->getContentSize().width, apart + kerning + 1.0f);
}

TEST_F(FontCacheTest, ControlCharactersTakeNoRoomAndTabsShowAsSpaces) {
    engine::LogRecorder recorder;
    // The reference has the same visible characters with a space and a bare newline.
    const float plain = LabelTTF::create("a b\nc", "", 16)->getContentSize().width;
    // A hex escape runs on as far as hex digits follow, so \x01 has to stay at the end of the
    // literal.
    LabelTTF* windows = LabelTTF::create("a\tb\r\nc\x01", "", 16);
    EXPECT_EQ(windows->getContentSize().width, plain);
    EXPECT_EQ(windows->getLineCount(), 2u);
    // The letters a, b and c have quads; the tab, the line break and the control character have
    // none.
    EXPECT_EQ(windows->getQuads().quadCount(), 3u);
    EXPECT_FALSE(recorder.contains("has no glyph"));
}

}  // namespace
