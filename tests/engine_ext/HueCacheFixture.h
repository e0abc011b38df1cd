#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/image/Image.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/textures/TextureCache.h"
#include "src/common/GlobalFlags.h"
#include "src/engine_ext/HueSpriteFrameCache.h"
#include "src/engine_ext/HueTextureCache.h"
#include "src/engine_ext/TextureLoadingState.h"
#include "tests/support/TempFolder.h"

// The library's caches installed as the engine's, a director whose frames finish background loads, and a
// folder that is the resource root (so "config/res/texture32bit.csv" is read from it).
class HueCacheFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        g_iLoadingTextureCount = 0;
        g_bIsLoadTextureFinish = false;
        g_bIsUseBTexture = false;
        g_bIsLowMem = false;
        engine::FileUtils::getInstance()->setDefaultResourceRootPath(folder.path());
        director = engine::Director::getInstance();
    }
    void TearDown() override {
        engine::SpriteFrameCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::Director::destroyInstance();
        engine::FileUtils::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
        EXPECT_EQ(g_iLoadingTextureCount, 0);
        g_bIsUseBTexture = false;
        g_bIsLowMem = false;
    }

    // Installs the caches; the frame cache reads the 32-bit list written before this.
    void install() {
        engine::TextureCache::setInstance(std::make_unique<HueTextureCache>());
        textures = HueTextureCache::getInstance();
        textures->setScheduler(director->getScheduler());
        engine::SpriteFrameCache::setInstance(std::make_unique<HueSpriteFrameCache>());
        frames = HueSpriteFrameCache::getInstance();
    }

    // One frame of the director, after waiting a bounded time for the loader when loads are in flight.
    void frame() {
        if (textures->getLoadingTextureCount() > 0) textures->waitForLoadedImage(std::chrono::seconds(5));
        director->mainLoop(1.0f / 30.0f);
    }
    void runFramesUntil(const std::function<bool()>& done, int maxFrames = 200) {
        for (int i = 0; i < maxFrames && !done(); ++i) frame();
        ASSERT_TRUE(done());
    }

    std::string writePicture(const std::string& name, const engine::Image& image) {
        const std::string path = folder / name;
        EXPECT_TRUE(image.savePNG(path));
        return path;
    }

    test_support::TempFolder folder{"engine-ext-hue"};
    engine::Director* director = nullptr;
    HueTextureCache* textures = nullptr;
    HueSpriteFrameCache* frames = nullptr;
};
