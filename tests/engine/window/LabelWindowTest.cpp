// Labels in a window: the window backend shows the three kinds of label as the software backend draws them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/image/Image.h"
#include "engine/label/FontCache.h"
#include "engine/label/LabelAtlas.h"
#include "engine/label/LabelBMFont.h"
#include "engine/label/LabelTTF.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/textures/TextureCache.h"
#include "engine/window/SdlWindow.h"
#include "tests/engine/label/LabelFixtures.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/support/TempFolder.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Vec2;

// SDL's software renderer blends with divisions by 256 where ours rounds divisions by 255.
constexpr int kTolerance = 4;

// One recorded frame goes to two backends, and the window's pixels are read back and compared with
// the software picture. Since both draw the same list, a difference comes from the drawing and not
// from the scene or its timing.
TEST(LabelWindowTest, TheWindowShowsTheLabelsAsTheSoftwareBackendDraws) {
    test_support::TempFolder folder("engine-label-window");
    // Fresh caches keep fonts and textures of earlier tests out; the default font has to be set
    // after this, on the new instance.
    engine::FontCache::destroyInstance();
    engine::TextureCache::destroyInstance();
    engine::FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
    std::unique_ptr<engine::SdlWindow> window = engine::SdlWindow::open("labels", 200, 120);
    ASSERT_NE(window, nullptr) << "no window: is there a display?";
    engine::Director* director = engine::Director::getInstance();
    // The view takes the window's real pixel size, which can differ from the 200 x 120 asked for
    // on a high-density display.
    engine::GLView* view =
        engine::GLView::createWithFrameSize(float(window->getPixelWidth()), float(window->getPixelHeight()));
    director->setOpenGLView(view);
    engine::SoftwareRenderer software;
    // Both backends need the same view and clear colour, or the pictures would differ even where
    // no label is drawn.
    window->getBackend().configure(*view);
    software.configure(*view);
    window->getBackend().setClearColor(Color4B(40, 44, 52, 255));
    software.setClearColor(Color4B(40, 44, 52, 255));

    engine::Scene* scene = engine::Scene::create();
    engine::LabelTTF* ttf = engine::LabelTTF::create("HP 1234/5678\nd\u00e9j\u00e0 vu", "", 18);
    ttf->enableOutline(Color4B(20, 20, 160, 255), 2);
    ttf->enableShadow(Color4B(0, 0, 0, 160), Vec2(2, -2));
    // With the anchor at the lower left corner, the positions stack the labels in three rows
    // starting at y = 50, 26 and 4.
    ttf->setAnchorPoint(Vec2(0, 0));
    ttf->setPosition(6, 50);
    scene->addChild(ttf);
    engine::LabelBMFont* bitmap =
        engine::LabelBMFont::create("HIP AB \u00e9", label_fixtures::writePixelFont(folder.path()));
    ASSERT_NE(bitmap, nullptr);
    bitmap->setColor(Color3B(120, 255, 160));
    bitmap->setAnchorPoint(Vec2(0, 0));
    bitmap->setPosition(6, 26);
    scene->addChild(bitmap);
    // In ASCII '/' comes right before '0', so the characters of this text lie in one unbroken run
    // from '/' to '9'.
    engine::LabelAtlas* digits =
        engine::LabelAtlas::create("90/12", label_fixtures::writeDigitMap(folder.path()), 12, 16, '/');
    ASSERT_NE(digits, nullptr);
    // A partly transparent label brings blending into the comparison.
    digits->setOpacity(200);
    digits->setAnchorPoint(Vec2(0, 0));
    digits->setPosition(6, 4);
    scene->addChild(digits);
    director->runWithScene(scene);

    engine::DrawList list;
    list.setBackend(&software);
    director->setDrawContext(&list);
    // The loop records the scene into the list and has the software backend draw it; the window's
    // backend then renders the same list.
    director->mainLoop(1.0f / 30);
    window->getBackend().render(list);
    engine::Image shown;
    // Pixels are read before present, because SDL does not keep the back buffer's contents valid
    // after it.
    ASSERT_TRUE(window->getBackend().readPixels(shown));
    window->present();
    const std::string out = std::string(BRAMBLE_BINARY_DIR) + "/label-window";
    const test_support::PictureComparison result =
        test_support::comparePictures(shown, software.getImage(), kTolerance, out + ".diff.png");
    EXPECT_TRUE(result.matches) << result.message;
    // Both pictures are kept on a mismatch, to show which backend went wrong.
    if (!result.matches) {
        shown.savePNG(out + ".actual.png");
        software.getImage().savePNG(out + ".software.png");
    }

    // The list is a local, so the director lets go of it first. The director and the pooled nodes
    // then go while the window's backend still exists, and the caches go last.
    director->setDrawContext(nullptr);
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
    window.reset();
    engine::FontCache::destroyInstance();
    engine::TextureCache::destroyInstance();
}

}  // namespace
