/*
 * Runs a small scene for widget tests, feeds it made-up touches and writes the pictures the
 * widgets load. A test adds widgets to the UI layer, then calls down, move and up, which enter
 * through the view as a host's touches would. The font and texture caches are dropped before and
 * after a test, so nothing in them carries over. Pictures are saved in the fixture's own folder,
 * and pic gives the same path for saving and loading.
 */
#pragma once

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/image/Image.h"
#include "engine/label/FontCache.h"
#include "engine/nodes/Scene.h"
#include "engine/textures/TextureCache.h"
#include "engine/ui/UILayer.h"
#include "tests/engine/label/LabelFixtures.h"
#include "tests/support/TempFolder.h"

namespace ui_fixtures {

// A director with a 320 x 240 view (one drawing unit a view pixel) running a scene with one UI layer.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FontCache::destroyInstance();
        engine::TextureCache::destroyInstance();
        engine::FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
        director = engine::Director::getInstance();
        view = engine::GLView::createWithFrameSize(320, 240);
        director->setOpenGLView(view);
        engine::Scene* scene = engine::Scene::create();
        layer = engine::ui::UILayer::create();
        scene->addChild(layer);
        director->runWithScene(scene);
        director->mainLoop(1.0f / 30.0f);
    }
    void TearDown() override {
        // The director goes first, then what the pool still holds, and the caches last, after the
        // nodes that may use their fonts and textures.
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
        engine::FontCache::destroyInstance();
        engine::TextureCache::destroyInstance();
    }
    // Drawing points (y up) to the view's pixels (y down) for the host entries.
    void down(float x, float y, int id = 0) { touch(0, x, y, id); }
    void move(float x, float y, int id = 0) { touch(1, x, y, id); }
    void up(float x, float y, int id = 0) { touch(2, x, y, id); }
    void touch(int phase, float x, float y, int id) {
        // The flip relies on the view height set in SetUp: y = 50 is sent as 190. A phase other
        // than 0, 1 or 2 sends nothing.
        const float vx[1] = {x}, vy[1] = {240.0f - y};
        const int ids[1] = {id};
        if (phase == 0) view->handleTouchesBegin(1, ids, vx, vy);
        if (phase == 1) view->handleTouchesMove(1, ids, vx, vy);
        if (phase == 2) view->handleTouchesEnd(1, ids, vx, vy);
    }
    // A picture cached under `name`: a frame of `border` around `fill`.
    void cachePicture(const std::string& name, int w, int h, const engine::Color4B& fill, const engine::Color4B& border,
                      int borderWidth) {
        engine::Image image(w, h, fill);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // For a 24 x 24 picture and a width of 4, rows and columns 0..3 and 20..23 are
                // border, leaving a 16 x 16 middle.
                if (x < borderWidth || y < borderWidth || x >= w - borderWidth || y >= h - borderWidth) {
                    image.setPixel(x, y, border);
                }
            }
        }
        // A failed save ends only this helper; the calling test goes on.
        ASSERT_TRUE(image.savePNG(pic(name)));
    }
    std::string pic(const std::string& name) const { return folder.path() + "/" + name; }

    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    engine::ui::UILayer* layer = nullptr;
    test_support::TempFolder folder{"engine-ui"};
};

}  // namespace ui_fixtures
