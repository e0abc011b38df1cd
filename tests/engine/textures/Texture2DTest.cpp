/*
 * Pins how a texture takes over an image's pixels: premultiplied, stored in the chosen format and
 * set a single time. Small images are turned into textures, whose texels are read back through a
 * PixelView and compared with worked-out values. The textures belong to the autorelease pool in
 * scope, so a test that makes one declares a pool first, and clearing or leaving that pool
 * destroys the texture. The observer test relies on this to see when the destruction is reported.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/image/Image.h"
#include "engine/textures/Texture2D.h"

namespace {

using engine::Color4B;
using engine::PixelFormat;

class RecordingObserver : public engine::TextureObserver {
public:
    // Keeps the bare address. By the time a test looks at it the texture is gone, so it may be
    // compared but not dereferenced.
    void textureDestroyed(const engine::Texture2D* texture) override { destroyed.push_back(texture); }
    std::vector<const engine::Texture2D*> destroyed;
};

engine::Image halfTransparent() {
    engine::Image image(3, 2, Color4B(200, 100, 50, 255));
    // The one pixel whose colour premultiplying changes; the other five are opaque and keep
    // theirs.
    image.setPixel(1, 0, Color4B(255, 128, 0, 128));
    return image;
}

TEST(Texture2D, AnEmptyImageMakesNoTexture) {
    EXPECT_EQ(engine::Texture2D::createWithImage(engine::Image()), nullptr);
}

TEST(Texture2D, TexelsArePremultipliedOnceInTheChosenFormat) {
    engine::AutoreleasePool pool;
    engine::Texture2D* rgba8 = engine::Texture2D::createWithImage(halfTransparent());
    engine::Texture2D* rgba4 = engine::Texture2D::createWithImage(halfTransparent(), PixelFormat::RGBA4444);
    ASSERT_NE(rgba8, nullptr);
    ASSERT_NE(rgba4, nullptr);
    EXPECT_EQ(rgba8->getPixelFormat(), PixelFormat::RGBA8888);
    EXPECT_EQ(rgba4->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(rgba8->getMemorySize(), 3u * 2 * 4);
    EXPECT_EQ(rgba4->getMemorySize(), 3u * 2 * 2);
    EXPECT_EQ(rgba4->getContentSize(), engine::Size(3, 2));

    const engine::PixelView v8 = rgba8->getPixels();
    EXPECT_EQ(v8.rowBytes(), 12);
    // 128 * 128 / 255 is 64.25, stored as 64, while red 255 becomes 128. A second
    // premultiplication would bring red down to 64.
    EXPECT_EQ(v8.texel(1, 0), Color4B(128, 64, 0, 128));
    EXPECT_EQ(v8.texel(2, 1), Color4B(200, 100, 50, 255));
    const engine::PixelView v4 = rgba4->getPixels();
    EXPECT_EQ(v4.format, PixelFormat::RGBA4444);
    EXPECT_EQ(v4.rowBytes(), 6);
    // Four bits per channel read back as multiples of 17: 128 becomes 8, which reads as 136, and
    // 64 becomes 4, which reads as 68.
    EXPECT_EQ(v4.texel(1, 0), Color4B(8 * 17, 4 * 17, 0, 8 * 17));
    EXPECT_EQ(v4.texel(0, 0), Color4B(12 * 17, 6 * 17, 3 * 17, 255));
}

TEST(Texture2D, NamesAreUniqueAndNeverZero) {
    engine::AutoreleasePool pool;
    std::vector<unsigned int> names;
    for (int i = 0; i < 5; ++i) {
        // Odd rounds make placeholders and even rounds filled textures, so both ways of creation
        // must draw on one rising sequence of names.
        engine::Texture2D* texture =
            i % 2 ? engine::Texture2D::create() : engine::Texture2D::createWithImage(engine::Image(1, 1));
        names.push_back(texture->getName());
        pool.clear();  // freed before the next is made: a freed texture's name is not given again
    }
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_NE(names[i], 0u);
        if (i > 0) {
            EXPECT_GT(names[i], names[i - 1]);
        }
    }
}

TEST(Texture2D, APlaceholderGetsItsTexelsOnce) {
    engine::AutoreleasePool pool;
    engine::Texture2D* texture = engine::Texture2D::create();
    const unsigned int name = texture->getName();
    EXPECT_FALSE(texture->hasPixels());
    EXPECT_EQ(texture->getPixels().rgba, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 0);
    // Refusing an empty image leaves the placeholder unfilled, so the next call can still give it
    // texels.
    EXPECT_FALSE(texture->initWithImage(engine::Image(), PixelFormat::RGBA8888));
    ASSERT_TRUE(texture->initWithImage(halfTransparent(), PixelFormat::RGBA4444));
    EXPECT_TRUE(texture->hasPixels());
    EXPECT_EQ(texture->getPixelsWide(), 3);
    EXPECT_EQ(texture->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(texture->getName(), name);
    // Texels never change once set.
    EXPECT_FALSE(texture->initWithImage(engine::Image(5, 5), PixelFormat::RGBA8888));
    EXPECT_EQ(texture->getPixelsWide(), 3);
}

TEST(Texture2D, ObserversAreToldOfTheDestructionOnce) {
    RecordingObserver kept, removed;
    engine::Texture2D* texture;
    {
        engine::AutoreleasePool pool;
        texture = engine::Texture2D::createWithImage(engine::Image(2, 2));
        texture->addObserver(&kept);
        // Added twice on purpose: the single entry expected below shows that a repeated observer
        // is told once.
        texture->addObserver(&kept);
        texture->addObserver(&removed);
        texture->removeObserver(&removed);
        texture->addObserver(nullptr);
        EXPECT_TRUE(kept.destroyed.empty());
    }
    ASSERT_EQ(kept.destroyed.size(), 1u);
    EXPECT_EQ(kept.destroyed[0], texture);
    EXPECT_TRUE(removed.destroyed.empty());
}

}  // namespace
