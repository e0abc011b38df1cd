/*
 * Drives the texture cache's background loading from the main thread and checks what reaches the
 * callbacks. An asynchronous add hands back a placeholder without pixels, a loader thread reads
 * and decodes the file, and a step on the director's scheduler fills the placeholder and calls the
 * waiters during a frame. Callbacks append to a shared list of deliveries, which the tests compare
 * with the order of the requests. Nothing is delivered unless frames run, so the tests ask first,
 * then run frames until the cache reports no pending loads, and look at the results last.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color4B;
using engine::PixelFormat;
using engine::Texture2D;

// What one callback saw.
struct Delivery {
    // Starts at -1 because the tests number their requests from 0, so an unset record cannot pass
    // for a real one.
    int request = -1;
    Texture2D* texture = nullptr;
    std::thread::id thread;
    unsigned int frame = 0;
};

class RecordingObserver : public engine::TextureObserver {
public:
    void textureDestroyed(const Texture2D*) override { ++destroyed; }
    int destroyed = 0;
};

// A cache that loads under keys of its own, with a picture transform, as the library's loading variants do.
class TintingCache : public engine::TextureCache {
public:
    using engine::TextureCache::loadTexture;
    using engine::TextureCache::loadTextureAsync;
};

class TextureCacheAsyncTest : public ::testing::Test {
protected:
    // Drops a cache left by an earlier test before making a new one, then gives it the director's
    // scheduler, without which asynchronous adds fail. The step count is taken while no load is
    // pending, so the tests can tell the cache's own step from those already there.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        engine::TextureCache::destroyInstance();
        director = engine::Director::getInstance();
        cache = engine::TextureCache::getInstance();
        cache->setScheduler(director->getScheduler());
        baseSteps = director->getScheduler()->getStepCount();
    }
    // The cache goes before the director because it was given the director's scheduler. The pool
    // is cleared last, letting go of textures a test left there outside a frame.
    void TearDown() override {
        engine::TextureCache::destroyInstance();
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }

    // Sheet i: 16x8 pixels, pixel (0, 0) tells which sheet it is.
    std::string writeSheet(int i) {
        // The marked pixel ties content to request: sheet 3 has (3, 252, 7, 255). It is opaque, so
        // premultiplying leaves it as written and it can be compared directly after loading.
        engine::Image image(16, 8, Color4B(10, 20, 30, 255));
        image.setPixel(0, 0, Color4B(static_cast<unsigned char>(i), static_cast<unsigned char>(255 - i), 7, 255));
        const std::string path = folder / ("sheet" + std::to_string(i) + ".png");
        EXPECT_TRUE(image.savePNG(path));
        return path;
    }

    // The callback writes into the fixture through `this`, so it must not run after the test has
    // ended. Besides the texture it notes the calling thread and the director's frame number,
    // which show where and when the delivery took place.
    engine::TextureCallback recordAs(int request) {
        return [this, request](Texture2D* texture) {
            deliveries.push_back({request, texture, std::this_thread::get_id(), director->getTotalFrames()});
        };
    }

    // Runs frames until `done` holds (at most `maxFrames`), waiting a bounded time for the loader between
    // frames when nothing is ready for the main thread.
    void runFramesUntil(engine::TextureCache* loading, const std::function<bool()>& done, int maxFrames = 500) {
        // The condition is tested before each frame, so one that already holds runs no frame. The
        // default of 500 leaves ample room for fifty sheets arriving one per frame.
        for (int frame = 0; frame < maxFrames && !done(); ++frame) {
            loading->waitForLoadedImage(std::chrono::seconds(5));
            director->mainLoop(1.0f / 30.0f);
        }
        // A failed ASSERT returns from this helper but not from the calling test, so callers check
        // the number of deliveries again before indexing into them.
        ASSERT_TRUE(done());
    }
    void runFramesUntilIdle() {
        // Watches the fixture's own cache. Tests that load through another cache must call
        // runFramesUntil with that one, or the wait would be on the wrong loader.
        runFramesUntil(cache, [this] { return cache->getLoadingTextureCount() == 0; });
    }

    test_support::TempFolder folder{"engine-texture-async"};
    engine::Director* director = nullptr;
    engine::TextureCache* cache = nullptr;
    size_t baseSteps = 0;
    std::vector<Delivery> deliveries;
};

TEST_F(TextureCacheAsyncTest, FiftySheetsLoadInTheBackgroundAndArriveOnePerFrameInOrder) {
    std::vector<std::string> paths;
    for (int i = 0; i < 50; ++i) paths.push_back(writeSheet(i));
    std::vector<Texture2D*> placeholders;
    for (int i = 0; i < 50; ++i) {
        Texture2D* placeholder = cache->addImageAsync(paths[i], recordAs(i));
        ASSERT_NE(placeholder, nullptr);
        EXPECT_FALSE(placeholder->hasPixels());
        EXPECT_EQ(cache->getLoadingTextureForKey(paths[i]), placeholder);
        placeholders.push_back(placeholder);
    }
    EXPECT_EQ(cache->getLoadingTextureCount(), 50u);
    EXPECT_EQ(cache->getCachedTextureCount(), 0u);
    EXPECT_TRUE(deliveries.empty());
    // Fifty pending loads share a single scheduler step, hence one more than the base count and
    // not fifty.
    EXPECT_EQ(director->getScheduler()->getStepCount(), baseSteps + 1);

    runFramesUntilIdle();
    ASSERT_EQ(deliveries.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        const Delivery& d = deliveries[i];
        EXPECT_EQ(d.request, i);
        EXPECT_EQ(d.thread, std::this_thread::get_id());
        if (i > 0) {
            EXPECT_GT(d.frame, deliveries[i - 1].frame);  // at most one per frame
        }
        // The placeholder handed out at the time of the request is itself filled in, so pointers
        // taken early stay good and show the picture once it has arrived.
        ASSERT_EQ(d.texture, placeholders[i]);
        EXPECT_EQ(cache->getTextureForKey(paths[i]), d.texture);
        EXPECT_EQ(d.texture->getPixels().texel(0, 0), Color4B(i, 255 - i, 7, 255));
        EXPECT_EQ(d.texture->getReferenceCount(), 1u);  // the cache's, once the frames' pools are cleared
    }
    EXPECT_EQ(cache->getCachedTextureCount(), 50u);
    EXPECT_EQ(cache->getLoadingTextureForKey(paths[0]), nullptr);
    EXPECT_EQ(director->getScheduler()->getStepCount(), baseSteps);  // the step goes with the last load
}

TEST_F(TextureCacheAsyncTest, RequestsForOneFileShareOneLoadAndLoadedFilesAnswerAtOnce) {
    const std::string path = writeSheet(3);
    Texture2D* first = cache->addImageAsync(path, recordAs(1));
    Texture2D* second = cache->addImageAsync(path, recordAs(2));
    EXPECT_EQ(second, first);
    // A request without a callback still joins the pending load, but adds no delivery: three
    // requests give the two records expected below.
    EXPECT_EQ(cache->addImageAsync(path, nullptr), first);  // no callback: still one load
    EXPECT_EQ(cache->getLoadingTextureCount(), 1u);
    runFramesUntilIdle();
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[0].request, 1);
    EXPECT_EQ(deliveries[1].request, 2);
    EXPECT_EQ(deliveries[0].texture, first);
    EXPECT_EQ(deliveries[1].texture, first);
    // One finished load answers its waiters together, in the order they asked, so both records
    // carry the same frame number.
    EXPECT_EQ(deliveries[0].frame, deliveries[1].frame);

    // Cached: the callback runs before the call returns, with the cached texture.
    EXPECT_EQ(cache->addImageAsync(path, recordAs(3)), first);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[2].texture, first);
    EXPECT_EQ(cache->getLoadingTextureCount(), 0u);
    EXPECT_EQ(cache->addImage(path), first);
}

TEST_F(TextureCacheAsyncTest, FailedLoadsReachTheirWaitersWithNullAndLeaveNothingQueued) {
    const std::string good = writeSheet(1);
    const std::string broken = folder.write("broken.png", "not a picture");
    const std::string big = writeSheet(2);
    const std::string missing = folder / "missing.png";
    // Registered with two placeholders below, so it has to outlive them; the frames run before the
    // checks see to their destruction.
    RecordingObserver observer;
    engine::LogRecorder logs;
    cache->addImageAsync(missing, recordAs(0))->addObserver(&observer);
    cache->addImageAsync(broken, recordAs(1))->addObserver(&observer);
    cache->addImageAsync(broken, recordAs(2));  // a second waiter of the same failing load
    // A 16x8 sheet decodes to 16 * 8 * 4 = 512 bytes and the limit is set to 511, so it is refused
    // by a single byte. The limit is put back right after the request, which shows that each load
    // carries the limit in force when it was asked for.
    cache->setMaxImageBytes(16 * 8 * 4 - 1);    // asks taken from now on refuse a 16x8 sheet
    cache->addImageAsync(big, recordAs(3));
    cache->setMaxImageBytes(engine::ImageDecoder::kDefaultMaxBytes);
    cache->addImageAsync(good, recordAs(4));
    runFramesUntilIdle();

    // Four loads but five deliveries, because the broken file has two waiters. Requests 0 to 3
    // fail and request 4 succeeds, and the failures keep their place in the order.
    ASSERT_EQ(deliveries.size(), 5u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(deliveries[i].request, i);
        EXPECT_EQ(deliveries[i].texture, nullptr);
        EXPECT_EQ(deliveries[i].thread, std::this_thread::get_id());
    }
    ASSERT_NE(deliveries[4].texture, nullptr);
    EXPECT_TRUE(deliveries[4].texture->hasPixels());
    EXPECT_EQ(cache->getCachedTextureCount(), 1u);
    for (const std::string& failed : {missing, broken, big}) {
        EXPECT_EQ(cache->getTextureForKey(failed), nullptr);
        EXPECT_EQ(cache->getLoadingTextureForKey(failed), nullptr);
    }
    // Two and not three: the missing and the broken file each had an observed placeholder, while
    // the oversized sheet's was not observed.
    EXPECT_EQ(observer.destroyed, 2);  // the failed placeholders are gone
    EXPECT_EQ(director->getScheduler()->getStepCount(), baseSteps);
    EXPECT_TRUE(logs.contains("cannot read " + missing));
    EXPECT_TRUE(logs.contains(broken + ": not a picture"));
    EXPECT_TRUE(logs.contains(big + ": refused"));

    // A failure is not remembered: the file loads once it is readable.
    writeSheet(9);
    // Overwrites the broken file with a real 4x4 picture. Its width differs from the 16 pixels of
    // a sheet, so the check below recognises it.
    ASSERT_TRUE(engine::Image(4, 4, Color4B(1, 2, 3, 255)).savePNG(broken));
    cache->addImageAsync(broken, recordAs(5));
    runFramesUntilIdle();
    ASSERT_EQ(deliveries.size(), 6u);
    ASSERT_NE(deliveries[5].texture, nullptr);
    EXPECT_EQ(deliveries[5].texture->getPixelsWide(), 4);
}

TEST_F(TextureCacheAsyncTest, TexturesTakeThePixelFormatSetWhenTheyWereAskedFor) {
    const std::string small = writeSheet(1), other = writeSheet(2);
    // Changed back right after the request, while the load is still undelivered. A cache that read
    // the setting at delivery would give the sheet RGBA8888 and fail below.
    cache->setDefaultPixelFormat(PixelFormat::RGBA4444);
    cache->addImageAsync(small, recordAs(0));
    cache->setDefaultPixelFormat(PixelFormat::RGBA8888);
    Texture2D* plain = cache->addImage(other);
    runFramesUntilIdle();
    ASSERT_EQ(deliveries.size(), 1u);
    ASSERT_NE(deliveries[0].texture, nullptr);
    EXPECT_EQ(deliveries[0].texture->getPixelFormat(), PixelFormat::RGBA4444);
    EXPECT_EQ(deliveries[0].texture->getMemorySize(), 16u * 8 * 2);
    // The marked pixel of sheet 1 is (1, 254, 7, 255). In four bits 1 and 7 fall to 0 and 254
    // becomes 15, which reads back as 255.
    EXPECT_EQ(deliveries[0].texture->getPixels().texel(0, 0), Color4B(1 * 0, 15 * 17, 0, 255));
    EXPECT_EQ(plain->getPixelFormat(), PixelFormat::RGBA8888);
}

TEST_F(TextureCacheAsyncTest, LoadingVariantsChooseTheKeyAndTransformThePictureOnTheLoaderThread) {
    // A cache of the test's own, separate from the shared instance. It needs the scheduler set by
    // hand, and as a local it is destroyed before TearDown removes the director.
    TintingCache tinting;
    tinting.setScheduler(director->getScheduler());
    const std::string path = writeSheet(5);
    // Shared with the transform, which is copied into the load and may outlive this scope's use of
    // it. The value is read only after the load has been delivered.
    auto transformThread = std::make_shared<std::thread::id>();
    engine::TextureLoad load;
    load.key = path + "#inverted";
    load.file = path;
    load.transform = [transformThread](engine::Image& image) {
        *transformThread = std::this_thread::get_id();
        // Steps four bytes at a time, so only red is inverted: sheet 5 starts with (5, 250, 7,
        // 255) and ends with (250, 250, 7, 255).
        for (size_t i = 0; i < image.getData().size(); i += 4) image.getData()[i] = 255 - image.getData()[i];
        return true;
    };
    Texture2D* placeholder = tinting.loadTextureAsync(load, recordAs(0));
    ASSERT_NE(placeholder, nullptr);
    runFramesUntil(&tinting, [&] { return tinting.getLoadingTextureCount() == 0; });
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, placeholder);
    EXPECT_NE(*transformThread, std::thread::id());
    EXPECT_NE(*transformThread, std::this_thread::get_id());
    EXPECT_EQ(placeholder->getPixels().texel(0, 0), Color4B(250, 250, 7, 255));
    EXPECT_EQ(tinting.getTextureForKey(path + "#inverted"), placeholder);
    EXPECT_EQ(tinting.getTextureForKey(path), nullptr);  // the plain file's key stays free

    // A transform that refuses the picture fails the load.
    load.key = path + "#refused";
    load.transform = [](engine::Image&) { return false; };
    tinting.loadTextureAsync(load, recordAs(1));
    runFramesUntil(&tinting, [&] { return tinting.getLoadingTextureCount() == 0; });
    ASSERT_EQ(deliveries.size(), 2u);
    EXPECT_EQ(deliveries[1].texture, nullptr);
    EXPECT_EQ(tinting.getTextureForKey(path + "#refused"), nullptr);
}

TEST_F(TextureCacheAsyncTest, KeepExistingLeavesATextureCachedMeanwhileInPlace) {
    TintingCache tinting;
    tinting.setScheduler(director->getScheduler());
    const std::string path = writeSheet(6);
    // The same race is run twice, with a different key each time so that the first round's cached
    // texture cannot answer the second.
    for (bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        engine::TextureLoad load;
        load.key = std::string("key-") + (keep ? "kept" : "replaced");
        load.file = path;
        load.keepExisting = keep;
        // The waiter keeps what it is given: a texture not cached lives only as long as someone holds it.
        Texture2D* delivered = nullptr;
        Texture2D* placeholder = tinting.loadTextureAsync(load, [&delivered](Texture2D* texture) {
            delivered = texture;
            // Balanced by the release at the end of the round. Without it the placeholder of the
            // keeping round would have no owner once the frame's pool is cleared.
            if (texture) texture->retain();
        });
        // Does not join the pending load: it decodes the file itself and caches a second texture,
        // so the asynchronous one finds its key taken on arrival.
        Texture2D* meanwhile = tinting.loadTexture(load);  // a synchronous load of the same key
        ASSERT_NE(meanwhile, nullptr);
        ASSERT_NE(meanwhile, placeholder);
        runFramesUntil(&tinting, [&] { return tinting.getLoadingTextureCount() == 0; });
        ASSERT_EQ(delivered, placeholder);  // the waiter gets the texture it was handed
        EXPECT_TRUE(placeholder->hasPixels());
        EXPECT_EQ(tinting.getTextureForKey(load.key), keep ? meanwhile : placeholder);
        // One reference is the waiter's own. When the placeholder replaces the earlier texture the
        // cache holds it as well, which makes two.
        EXPECT_EQ(placeholder->getReferenceCount(), keep ? 1u : 2u);
        placeholder->release();
    }
}

TEST_F(TextureCacheAsyncTest, ShuttingDownWithLoadsPendingStopsTheLoaderAndCallsNobody) {
    for (int i = 0; i < 30; ++i) cache->addImageAsync(writeSheet(i), recordAs(i));
    cache->waitForLoadedImage(std::chrono::seconds(5));  // the loader is busy at the least
    // Leaves `cache` dangling until it is assigned again below, so nothing in between may go
    // through it.
    engine::TextureCache::destroyInstance();
    // A step left behind in the scheduler would run in this frame and deliver through the
    // destroyed cache; the untouched list and the base step count show it is gone.
    director->mainLoop(1.0f / 30.0f);
    EXPECT_TRUE(deliveries.empty());
    EXPECT_EQ(director->getScheduler()->getStepCount(), baseSteps);

    // A new cache works as the first did.
    cache = engine::TextureCache::getInstance();
    cache->setScheduler(director->getScheduler());
    cache->addImageAsync(writeSheet(40), recordAs(40));
    runFramesUntilIdle();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_NE(deliveries[0].texture, nullptr);
}

TEST_F(TextureCacheAsyncTest, WithoutASchedulerAnAsynchronousAddFailsAtOnce) {
    cache->setScheduler(nullptr);
    engine::LogRecorder logs;
    // The waiter is still answered, with null and before the call returns, so a caller relying on
    // its callback is not left waiting.
    EXPECT_EQ(cache->addImageAsync(writeSheet(1), recordAs(0)), nullptr);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_EQ(deliveries[0].texture, nullptr);
    EXPECT_TRUE(logs.contains("no scheduler"));
    EXPECT_EQ(cache->getLoadingTextureCount(), 0u);
}

TEST_F(TextureCacheAsyncTest, UnusedTexturesAndTexturesByKeyCanBeRemoved) {
    const std::string a = writeSheet(1), b = writeSheet(2), c = writeSheet(3);
    Texture2D* kept = cache->addImage(a);
    cache->addImage(b);
    cache->addImage(c);
    kept->retain();
    // Each texture has two references here, the cache's and the pool's, and `kept` has a third.
    // Unused means that the cache's is the last one.
    EXPECT_EQ(cache->removeUnusedTextures(), 0u);  // this frame's pool still holds them all
    engine::AutoreleasePool::getCurrent().clear();
    EXPECT_EQ(cache->getCachedTextureCount(), 3u);
    // With the pool cleared, the textures of b and c are down to the cache's reference and go,
    // while `kept` stays at two.
    EXPECT_EQ(cache->removeUnusedTextures(), 2u);
    EXPECT_EQ(cache->getCachedTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey(a), kept);
    EXPECT_EQ(cache->getTextureForKey(b), nullptr);
    EXPECT_TRUE(cache->removeTextureForKey(a));
    EXPECT_FALSE(cache->removeTextureForKey(a));
    EXPECT_EQ(cache->getCachedTextureCount(), 0u);
    EXPECT_EQ(kept->getReferenceCount(), 1u);  // ours
    kept->release();
}

}  // namespace
