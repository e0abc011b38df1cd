/*
 * Checks how GlyphQuads turns single glyph quads into draw calls: grouped by layer and texture
 * slot, drawn from the lowest layer up, and split where 16-bit indices run out. A recording draw
 * context takes the place of a renderer, so the tests read vertices and index counts instead of
 * pixels. The first two tests fill GlyphQuads by hand with two blank textures; the last one
 * reaches the same drawing through a LabelTTF with outline and shadow.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/label/FontCache.h"
#include "engine/label/GlyphQuads.h"
#include "engine/label/LabelTTF.h"
#include "engine/textures/Texture2D.h"
#include "tests/engine/label/LabelFixtures.h"

namespace {

using engine::Rect;
using engine::Size;

// Keeps every drawTriangles call.
class RecordingContext : public engine::DrawContext {
public:
    // The texture pointer is only compared with others by address; of the indices just the count
    // and the highest are kept.
    struct Call {
        const engine::Texture2D* texture;
        std::vector<engine::Vertex> vertices;
        size_t indexCount;
        unsigned short maxIndex;
        engine::BlendFunc blend;
    };
    // Copies the vertices, so a test can read them after the caller's buffer is gone. The maximum
    // is read through an iterator, so a call with no indices would break it. The transform and
    // sampling are not recorded.
    void drawTriangles(const engine::Texture2D* texture, const engine::Vertex* vertices, size_t vertexCount,
                       const unsigned short* indices, size_t indexCount, const engine::AffineTransform&,
                       const engine::BlendFunc& blend, engine::Sampling) override {
        calls.push_back(Call{texture, std::vector<engine::Vertex>(vertices, vertices + vertexCount), indexCount,
                             *std::max_element(indices, indices + indexCount), blend});
    }
    std::vector<Call> calls;
};

class GlyphQuadsTest : public ::testing::Test {
protected:
    // The images are 8 x 4 to match the texture size that the tests pass to add(), which texel
    // positions are divided by.
    void SetUp() override {
        first = engine::Texture2D::createWithImage(engine::Image(8, 4));
        second = engine::Texture2D::createWithImage(engine::Image(8, 4));
    }
    // Labels are released before the font cache. The cache is destroyed even after tests that
    // never asked for it.
    void TearDown() override {
        engine::AutoreleasePool::getCurrent().clear();
        engine::FontCache::destroyInstance();
    }
    // Slots other than 0 and 1 give null, which the first test uses to check that quads without a
    // texture are skipped.
    const engine::Texture2D* textureOf(int slot) const { return slot == 0 ? first : slot == 1 ? second : nullptr; }

    engine::Texture2D* first = nullptr;
    engine::Texture2D* second = nullptr;
};

TEST_F(GlyphQuadsTest, DrawsLayerByLayerOneCallPerTextureWithTexelsMappedTopDown) {
    engine::GlyphQuads quads;
    const engine::Color4B ink(10, 20, 30, 200);
    // The arguments are layer, texture slot, place on screen, place in the texture in texels,
    // texture size and colour. The layers are added out of order, and the two quads of layer 2 are
    // apart, so draw() has to sort and group them itself.
    quads.add(2, 0, Rect(0, 0, 4, 2), Rect(0, 0, 4, 2), Size(8, 4), ink);
    quads.add(0, 1, Rect(1, 1, 4, 2), Rect(4, 2, 4, 2), Size(8, 4), ink);
    quads.add(2, 0, Rect(5, 0, 4, 2), Rect(4, 0, 4, 2), Size(8, 4), ink);
    quads.add(1, 7, Rect(0, 0, 1, 1), Rect(0, 0, 1, 1), Size(8, 4), ink);  // no texture for slot 7
    EXPECT_EQ(quads.quadCount(), 4u);

    RecordingContext context;
    quads.draw(
        &context, [this](int slot) { return textureOf(slot); }, engine::AffineTransform::identity());
    // Four quads are stored, but the one for slot 7 has no texture and makes no call; the others
    // form one call for layer 0 and one for layer 2.
    ASSERT_EQ(context.calls.size(), 2u);
    EXPECT_EQ(context.calls[0].texture, second);  // layer 0 first
    EXPECT_EQ(context.calls[1].texture, first);
    // Two quads share the call: 2 x 4 vertices and 2 x 6 indices.
    EXPECT_EQ(context.calls[1].vertices.size(), 8u);
    EXPECT_EQ(context.calls[1].indexCount, 12u);
    EXPECT_TRUE(context.calls[1].blend == engine::kBlendPremultiplied);

    // Bottom-left, bottom-right, top-left, top-right; texel row 2..4 of the second texture is its
    // lower half, so the quad's bottom samples v = 1.
    const std::vector<engine::Vertex>& v = context.calls[0].vertices;
    // The quad starts at (1, 1) and is 4 x 2, so its far corner is (5, 3). Its texels start at
    // column 4 of 8 and end at 8, giving 0.5 and 1; rows 2 and 4 of 4 give 0.5 at the top and 1 at
    // the bottom.
    EXPECT_EQ(v[0].position, engine::Vec2(1, 1));
    EXPECT_EQ(v[3].position, engine::Vec2(5, 3));
    EXPECT_FLOAT_EQ(v[0].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 1.0f);
    EXPECT_FLOAT_EQ(v[3].u, 1.0f);
    EXPECT_FLOAT_EQ(v[3].v, 0.5f);
    EXPECT_EQ(v[2].color, ink);
}

TEST_F(GlyphQuadsTest, AGroupBeyondSixteenBitIndicesIsSplitIntoCallsThatStayInRange) {
    engine::GlyphQuads quads;
    // A 16-bit index reaches 65536 vertices, or 16384 quads, so 40000 quads split into 16384,
    // 16384 and 7232.
    const size_t count = 40000;
    for (size_t i = 0; i < count; ++i)
        quads.add(0, 0, Rect(static_cast<float>(i), 0, 1, 1), Rect(0, 0, 1, 1), Size(8, 4), engine::Color4B());
    RecordingContext context;
    quads.draw(
        &context, [this](int slot) { return textureOf(slot); }, engine::AffineTransform::identity());
    ASSERT_EQ(context.calls.size(), 3u);
    size_t drawn = 0;
    for (const auto& call : context.calls) {
        // Indices must start again from 0 in each call, because each call brings its own vertex
        // array.
        EXPECT_LT(call.maxIndex, call.vertices.size());
        EXPECT_EQ(call.indexCount, call.vertices.size() / 4 * 6);
        drawn += call.vertices.size() / 4;
    }
    EXPECT_EQ(drawn, count);
    // The x position is the quad's number, so this shows the second call starting exactly where
    // the first stopped.
    EXPECT_EQ(context.calls[1].vertices[0].position, engine::Vec2(16384, 0));
}

TEST_F(GlyphQuadsTest, ALongOutlinedShadowedLabelCostsOneCallPerLayerAndFollowsItsColour) {
    engine::FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
    std::string text;
    while (text.size() < 2000) text += "Warrior 1204 hits the wolf; HP 3051/4000. ";
    // The text has about two thousand characters, far below 16384, so no layer needs a second
    // call.
    engine::LabelTTF* label = engine::LabelTTF::create(text, "", 16, Size(600, 0));
    label->enableOutline(engine::Color4B(0, 0, 0, 255), 1);
    label->enableShadow(engine::Color4B(0, 0, 0, 128), engine::Vec2(1, -1));
    RecordingContext context;
    label->draw(&context, engine::AffineTransform::identity());
    ASSERT_EQ(context.calls.size(), 3u);  // shadow, outline, glyphs: all on the atlas's one page
    EXPECT_EQ(context.calls[0].vertices[0].color, engine::Color4B(0, 0, 0, 128));

    label->setColor(engine::Color3B(255, 0, 0));
    label->setOpacity(128);
    // Without this the new calls would be added behind the first three and the checks would read
    // the old ones.
    context.calls.clear();
    label->draw(&context, engine::AffineTransform::identity());
    ASSERT_EQ(context.calls.size(), 3u);
    // Colour and opacity changed after the first draw, so the stored quads must pick up both
    // without a new text.
    EXPECT_EQ(context.calls[2].vertices[0].color, engine::Color4B(255, 0, 0, 128));
    // The shadow keeps its own black, and only its alpha is scaled: 128 x 128 / 255 is about 64.
    EXPECT_EQ(context.calls[0].vertices[0].color, engine::Color4B(0, 0, 0, 64));
}

}  // namespace
