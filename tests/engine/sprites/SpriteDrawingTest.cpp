// What sprites, batches, sheet frames and the draw node look like, checked against golden pictures,
// plus the exact equalities a picture cannot show at a glance (a rotated frame draws as its upright
// twin, a batch draws as its sprites would alone, in one call).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/nodes/Node.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/sprites/DrawNode.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/engine/sprites/SheetAtlas.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Sprite;
using engine::Vec2;

// Allowed only against stored goldens; comparisons between two renders pass 0 and must match
// exactly.
constexpr int kGoldenTolerance = 2;
// What a pixel reads as where nothing was drawn, which the pixel checks below rely on.
const Color4B kBackground(40, 40, 60, 255);

// Draws a node tree into memory. A test hangs its nodes on `root` and calls render(), which visits
// the tree into `list` and has the software renderer paint it. Afterwards `list` can be asked for
// the commands and triangles of that frame. The folder is not put on the search path, so tests
// load sheets by their full path.
class SpriteDrawingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        ASSERT_TRUE(sprite_fixtures::installSheets(folder.path()));
        // A texture made straight from the picture. It is a different object from the one the
        // frame cache loads for a sheet, even though the pixels are the same.
        atlas = engine::Texture2D::createWithImage(sprite_fixtures::atlas());
        ASSERT_NE(atlas, nullptr);
        // Holds a reference of its own, so the texture does not depend on the autorelease pool;
        // TearDown gives it back. The same goes for `root`.
        atlas->retain();
        root = engine::Node::create();
        root->retain();
    }
    // Lets go of the tree before the caches its sprites draw from, and clears the pool last to
    // drop the remaining temporary references.
    void TearDown() override {
        root->release();
        atlas->release();
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }

    // Draws `root` into a width x height picture, one drawing unit a pixel.
    const engine::Image& render(int width, int height) {
        renderer.configure(width, height, 1.0f, 1.0f, 0.0f, 0.0f);
        renderer.setClearColor(kBackground);
        // The backend is set before the frame begins, and the tree is visited between beginFrame
        // and endFrame. The picture is read only after endFrame. What comes back is a reference,
        // so a test that compares two renders must copy the first before drawing the second.
        list.setBackend(&renderer);
        list.beginFrame();
        root->visit(&list, engine::AffineTransform::identity());
        list.endFrame();
        return renderer.getImage();
    }
    void expectGolden(const engine::Image& image, const std::string& name) {
        const test_support::PictureComparison result =
            test_support::compareWithGolden(image, "engine/sprites", name, kGoldenTolerance);
        // Does not stop the test, so the remaining cases are still compared after one mismatch.
        EXPECT_TRUE(result.matches) << name << ": " << result.message;
    }
    // The rectangle is the upright arrow in the atlas. A sprite is placed by its middle unless its
    // anchor is changed, so arrowAt(8, 12) covers x 4..12 and y 6..18.
    Sprite* arrowAt(float x, float y) {
        Sprite* sprite = Sprite::createWithTexture(atlas, Rect(0, 0, 8, 12));
        sprite->setPosition(x, y);
        return sprite;
    }

    test_support::TempFolder folder{"engine-sprite-drawing"};
    engine::Texture2D* atlas = nullptr;
    engine::Node* root = nullptr;
    engine::SoftwareRenderer renderer;
    engine::DrawList list;
};

TEST_F(SpriteDrawingTest, SpritePropertiesMatchTheirGoldens) {
    // The builders are stored as functions and run one at a time in the loop below, each on an
    // emptied `root`.
    const struct {
        const char* golden;
        std::function<void()> build;
    } cases[] = {
        {"sprite_rotation",
         [this] {
             root->addChild(arrowAt(8, 12));
             Sprite* turned = arrowAt(24, 12);
             turned->setRotation(90);  // clockwise: red goes top-right
             root->addChild(turned);
         }},
        {"sprite_flip",
         [this] {
             Sprite* x = arrowAt(6, 12);
             x->setFlippedX(true);
             Sprite* y = arrowAt(16, 12);
             y->setFlippedY(true);
             Sprite* both = arrowAt(26, 12);
             both->setFlippedX(true);
             both->setFlippedY(true);
             for (Sprite* s : {x, y, both}) root->addChild(s);
         }},
        {"sprite_anchor",
         [this] {
             // With the anchor at (0, 0) this covers x 1..9 and y 1..13; the opposite one,
             // anchored at (1, 1), covers x 23..31 and y 11..23. The scaled one is 4x6 and stands
             // on its bottom middle, covering x 14..18 and y 12..18.
             Sprite* corner = arrowAt(1, 1);
             corner->setAnchorPoint(Vec2(0, 0));
             Sprite* opposite = arrowAt(31, 23);
             opposite->setAnchorPoint(Vec2(1, 1));
             Sprite* scaled = arrowAt(16, 12);
             scaled->setAnchorPoint(Vec2(0.5f, 0));
             scaled->setScale(0.5f);
             for (Sprite* s : {corner, opposite, scaled}) root->addChild(s);
         }},
        {"sprite_opacity_cascade",
         [this] {
             // Left: a cascading parent at half opacity fades its child and grandchild; right: a parent
             // that does not cascade leaves its child alone.
             engine::Node* cascading = engine::Node::create();
             cascading->setCascadeOpacityEnabled(true);
             cascading->setOpacity(128);
             Sprite* child = arrowAt(6, 12);
             // The child needs the flag as well, or the fade would stop at it. The grandchild then
             // shows at about 128 * 128 / 255 = 64.
             child->setCascadeOpacityEnabled(true);
             Sprite* grandchild = arrowAt(8, 0);
             grandchild->setOpacity(128);  // a quarter in all
             child->addChild(grandchild);
             cascading->addChild(child);
             engine::Node* plain = engine::Node::create();
             plain->setOpacity(128);
             plain->addChild(arrowAt(26, 12));
             root->addChild(cascading);
             root->addChild(plain);
         }},
        {"sprite_tint",
         [this] {
             Sprite* orange = arrowAt(6, 12);
             orange->setColor(Color3B(255, 128, 0));
             // A cascading colour multiplies the child's own.
             engine::Node* cyan = engine::Node::create();
             cyan->setCascadeColorEnabled(true);
             cyan->setColor(Color3B(0, 255, 255));
             Sprite* child = arrowAt(16, 12);
             // Multiplied channel by channel with (0, 255, 255), this gives red 0 and leaves green
             // and blue at 255.
             child->setColor(Color3B(128, 255, 255));
             cyan->addChild(child);
             root->addChild(orange);
             root->addChild(cyan);
         }},
        {"sprite_additive",
         [this] {
             // `under` covers x 8..16 and `glow` x 12..20, so the additive arrow lies partly on
             // another sprite and partly on the background. `over` starts at x 20 and lies on the
             // background alone.
             Sprite* under = arrowAt(12, 12);
             Sprite* glow = arrowAt(16, 10);
             glow->setBlendFunc(engine::kBlendAdditive);
             glow->setOpacity(160);
             Sprite* over = arrowAt(24, 14);  // premultiplied over for comparison
             over->setOpacity(160);
             for (Sprite* s : {under, glow, over}) root->addChild(s);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        root->removeAllChildren();
        c.build();
        expectGolden(render(32, 24), c.golden);
    }
}

TEST_F(SpriteDrawingTest, EachSheetFormatDrawsItsFramesAndRotatedFramesStandUpright) {
    for (int format = 0; format <= 3; ++format) {
        SCOPED_TRACE(format);
        // The formats share frame names, so each one is loaded into an empty cache; otherwise a
        // frame from the format before could stand in for one that failed to load.
        engine::SpriteFrameCache::destroyInstance();
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        ASSERT_TRUE(frames->addSpriteFramesWithFile(folder / ("format" + std::to_string(format) + ".plist")));
        root->removeAllChildren();
        float x = 6;
        for (const char* name : {"arrow.png", "trimmed.png", "arrow_rot.png"}) {
            Sprite* sprite = Sprite::createWithSpriteFrameName(name);
            if (!sprite) continue;  // formats 0 and 1 have no rotated frames
            sprite->setPosition(x, 12);
            root->addChild(sprite);
            // Moves on only after a sprite was added, so a missing frame leaves no gap. Three 8 or
            // 10 wide sprites at 6, 18 and 30 fit the 36 pixel picture.
            x += 12;
        }
        expectGolden(render(36, 24), "sheet_format" + std::to_string(format));
    }

    // The rotated frame (stored turned in the atlas) draws texel for texel as the upright one, also
    // flipped, scaled and turned.
    const auto draw = [&](const char* name, bool flipX, bool flipY, float rotation) {
        // The frames come from format 3, which the last pass of the loop above left in the cache.
        root->removeAllChildren();
        Sprite* sprite = Sprite::createWithSpriteFrameName(name);
        sprite->setPosition(16, 12);
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
        sprite->setRotation(rotation);
        sprite->setScale(2);
        root->addChild(sprite);
        // The lambda's deduced return type is a value, so this copies the picture. That keeps
        // `upright` intact while the rotated frame is drawn.
        return render(32, 32);
    };
    // Covers the four flip combinations at a quarter turn, where mistaking one axis for the other
    // would show.
    for (bool flipX : {false, true}) {
        for (bool flipY : {false, true}) {
            SCOPED_TRACE(std::to_string(flipX) + std::to_string(flipY));
            const engine::Image upright = draw("arrow.png", flipX, flipY, 90);
            const engine::Image rotated = draw("arrow_rot.png", flipX, flipY, 90);
            EXPECT_TRUE(test_support::comparePictures(rotated, upright, 0).matches);
        }
    }
    expectGolden(draw("arrow_rot.png", false, false, 0), "sheet_rotated_frame");
}

TEST_F(SpriteDrawingTest, ATrimmedFrameSitsAtItsOffsetInTheOriginalBox) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder / "format2.plist"));
    Sprite* sprite = Sprite::createWithSpriteFrameName("trimmed.png");
    ASSERT_NE(sprite, nullptr);
    // The size is that of the untrimmed original, not of the 6x6 picture. The offset follows from
    // it: (10 - 6) / 2 + 1 = 3 across, and (10 - 6) / 2 - 1 = 1 upwards, because 1 down is
    // subtracted when y points up.
    EXPECT_EQ(sprite->getContentSize(), engine::Size(10, 10));
    // Centred 1 right and 1 down of the 10x10 box: x 3..9, y (up) 1..7.
    EXPECT_EQ(sprite->getOffsetPosition(), Vec2(3, 1));
    sprite->setAnchorPoint(Vec2(0, 0));
    root->addChild(sprite);
    const engine::Image& out = render(10, 10);
    // Picture rows count from the top, so y 1..7 upwards is rows 3 to 8 here, and the square fills
    // columns 3 to 8. The two background checks are just outside its left and bottom edges.
    EXPECT_EQ(out.getPixel(3, 3), sprite_fixtures::kCyan);     // the trimmed picture's top-left texel
    EXPECT_EQ(out.getPixel(8, 8), sprite_fixtures::kMagenta);  // its bottom-right
    EXPECT_EQ(out.getPixel(2, 3), kBackground);
    EXPECT_EQ(out.getPixel(3, 9), kBackground);
    // Flipped, the box mirrors too: x 1..7.
    sprite->setFlippedX(true);
    // The square now fills columns 1 to 6, with the cyan corner at its right end. `out` is not
    // read after this second render.
    const engine::Image& flipped = render(10, 10);
    EXPECT_EQ(flipped.getPixel(6, 3), sprite_fixtures::kCyan);
    EXPECT_EQ(flipped.getPixel(1, 8), sprite_fixtures::kMagenta);
    EXPECT_EQ(flipped.getPixel(7, 3), kBackground);
}

TEST_F(SpriteDrawingTest, ABatchDrawsItsSpritesInOneCallAsTheyWouldAlone) {
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(folder / "format3.plist"));
    // The batch has to be made with the very texture the sheet's frames use, which is why it is
    // taken from one of them.
    engine::Texture2D* sheetTexture =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("arrow.png")->getTexture();
    // The same sprites under a batch and under a plain node.
    const auto build = [&](engine::Node* parent) {
        Sprite* a = Sprite::createWithSpriteFrameName("arrow.png");
        a->setPosition(6, 12);
        Sprite* b = Sprite::createWithSpriteFrameName("arrow_rot.png");
        b->setPosition(18, 12);
        b->setRotation(-30);
        b->setOpacity(200);
        Sprite* c = Sprite::createWithSpriteFrameName("trimmed.png");
        c->setPosition(28, 16);
        c->setFlippedY(true);
        Sprite* below = Sprite::createWithSpriteFrameName("pointer.png");  // a child drawn under its parent
        below->setPosition(0, 0);
        below->setScale(0.5f);
        c->addChild(below, -1);
        // Added first but with the highest order, so the drawing order is a, b, `below`, c. A
        // batch that simply kept the order of adding would not match the plain node.
        parent->addChild(c, 2);
        parent->addChild(a, 1);
        parent->addChild(b, 1);
        // Moves the parent itself, so the batch has to apply its own position to the sprites it
        // gathers.
        parent->setPosition(1, 0);
    };
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(sheetTexture);
    ASSERT_NE(batch, nullptr);
    build(batch);
    root->addChild(batch);
    // Kept as a copy, because it is compared with a later render below.
    const engine::Image batched = render(36, 24);
    ASSERT_EQ(list.getCommands().size(), 1u);
    // Four sprites, counting the child `below`, at two triangles each.
    EXPECT_EQ(list.getTriangleCount(), 8u);
    expectGolden(batched, "batch");

    // `batch` leaves the tree here but is used again below, so the autorelease pool must not be
    // cleared in between.
    root->removeAllChildren();
    engine::Node* plain = engine::Node::create();
    build(plain);
    root->addChild(plain);
    EXPECT_TRUE(test_support::comparePictures(render(36, 24), batched, 0).matches);

    // Only sprites of the batch's texture may join it.
    Sprite* stranger = Sprite::createWithTexture(atlas);
    // The fixture's atlas is another texture object, so the sprite is turned away, and so is the
    // plain node after it. The count stays at 3 for a, b and c, since `below` is a child of c.
    batch->addChild(stranger);
    EXPECT_EQ(stranger->getParent(), nullptr);
    batch->addChild(engine::Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 3u);
}

TEST_F(SpriteDrawingTest, AnRGBA4444TextureDrawsWithItsFourBitChannels) {
    engine::Image picture(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // Four bits hold the multiples of 17 exactly, so the red steps (up to 15 * 17 = 255)
            // and both alphas (255 and 136 = 8 * 17) survive. Green and blue, after their first
            // step, fall between levels and show the rounding. Every value stays within 0..255,
            // the lowest blue being 255 - 120 = 135.
            picture.setPixel(
                x, y,
                Color4B(static_cast<unsigned char>(x * 17), static_cast<unsigned char>(y * 16),
                        static_cast<unsigned char>(255 - x * 8), static_cast<unsigned char>(x < 8 ? 255 : 136)));
        }
    }
    engine::Texture2D* texture = engine::Texture2D::createWithImage(picture, engine::PixelFormat::RGBA4444);
    ASSERT_NE(texture, nullptr);
    Sprite* sprite = Sprite::createWithTexture(texture);
    sprite->setPosition(16, 12);
    // 16 * 1.5 = 24, the full height of the picture.
    sprite->setScale(1.5f);
    root->addChild(sprite);
    expectGolden(render(32, 24), "rgba4444");
}

TEST_F(SpriteDrawingTest, TheDrawNodeDrawsItsShapes) {
    engine::DrawNode* shapes = engine::DrawNode::create();
    shapes->drawSolidRect(Vec2(2, 2), Vec2(10, 8), Color4B(0, 160, 0, 255));
    // Half a unit outside the filled rectangle, so the outline runs through the centres of the
    // pixels bordering it.
    shapes->drawRect(Vec2(1.5f, 1.5f), Vec2(10.5f, 8.5f), Color4B(255, 255, 255, 255));
    // This line (y = x - 10) and the segment after it (y = 34 - x) cross at (22, 12), where the
    // circle and the dot are centred too, so the order in which shapes are painted shows.
    shapes->drawLine(Vec2(12, 2), Vec2(30, 20), Color4B(255, 255, 0, 255));
    shapes->drawSegment(Vec2(14, 20), Vec2(30, 4), 1.5f, Color4B(255, 0, 0, 160));
    shapes->drawPolygon({Vec2(2, 12), Vec2(10, 12), Vec2(12, 18), Vec2(6, 22), Vec2(1, 18)}, Color4B(0, 0, 255, 200),
                        1.0f, Color4B(0, 255, 255, 255));
    shapes->drawCircle(Vec2(22, 12), 6, 0, 24, true, Color4B(255, 128, 255, 255));
    shapes->drawDot(Vec2(22, 12), 2, Color4B(255, 255, 255, 255));
    root->addChild(shapes);
    expectGolden(render(32, 24), "draw_node");
    // Shapes of different colours and kinds still go out as one command.
    EXPECT_EQ(list.getCommands().size(), 1u);

    // The node's displayed opacity fades every shape; clear forgets them.
    shapes->setOpacity(0);
    const engine::Image& faded = render(32, 24);
    // Row 18 from the top is y 5..6 upwards, inside the green rectangle, so this pixel would be
    // green if the shapes had not faded.
    EXPECT_EQ(faded.getPixel(5, 18), kBackground);
    shapes->clear();
    EXPECT_EQ(shapes->getTriangleCount(), 0u);
}

TEST_F(SpriteDrawingTest, MoreShapesOrSpritesThanOneCallsIndicesReachAreAllDrawn) {
    // 16-bit indices reach 65536 vertices: these need two calls each, and every triangle must arrive.
    engine::DrawNode* shapes = engine::DrawNode::create();
    // Counting six vertices for a rectangle's two triangles, 12001 rectangles come to 72006, past
    // the 65536 that indices can reach.
    for (int i = 0; i < 12000; ++i) shapes->drawSolidRect(Vec2(0, 0), Vec2(1, 1), Color4B(255, 0, 0, 255));
    shapes->drawSolidRect(Vec2(2, 0), Vec2(3, 1), Color4B(0, 255, 0, 255));  // the very last shape
    root->addChild(shapes);
    engine::SpriteBatchNode* batch = engine::SpriteBatchNode::createWithTexture(atlas, 20000);
    // At four vertices a sprite, 17001 sprites come to 68004. These stay at the origin and reach
    // only to x 0.5, clear of the pixels checked below.
    for (int i = 0; i < 17000; ++i) batch->addChild(Sprite::createWithTexture(atlas, Rect(0, 0, 1, 1)));
    Sprite* last = Sprite::createWithTexture(atlas, Rect(4, 0, 1, 1));  // a green texel
    // Centred on pixel 5, so the 1x1 sprite covers exactly that pixel.
    last->setPosition(5.5f, 0.5f);
    batch->addChild(last);
    root->addChild(batch);
    const engine::Image& out = render(8, 1);
    // 24002 triangles from the shapes and 34002 from the sprites, 58004 in all.
    EXPECT_EQ(list.getTriangleCount(), 2u * 12001 + 2u * 17001);
    // The green pixels belong to the last shape and the last sprite, so they appear only if what
    // lies beyond the first call of each is drawn from the right vertices.
    EXPECT_EQ(out.getPixel(2, 0), sprite_fixtures::kGreen);
    EXPECT_EQ(out.getPixel(5, 0), sprite_fixtures::kGreen);
}

}  // namespace
