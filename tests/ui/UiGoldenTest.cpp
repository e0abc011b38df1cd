// The cursor text field and the grid menu's dots drawn by the software backend.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/label/FontCache.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/MenuItem.h"
#include "src/ui/CCSlidingGridMenu.h"
#include "src/ui/CursorTextField.h"
#include "tests/engine/label/LabelFixtures.h"
#include "tests/engine/support/GoldenImage.h"

namespace {

TEST(UiGoldenTest, ATypedFieldWithItsCursorAndTheDotsOfThreePages) {
    engine::FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
    engine::Director* director = engine::Director::getInstance();
    director->setOpenGLView(engine::GLView::createWithFrameSize(200, 100));
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    // A frame of zero length starts the scene without letting any time pass.
    director->mainLoop(0.0f);
    CursorTextField* field =
        CursorTextField::textFieldWithPlaceHolder("name", "", 20, engine::Size(120, 30), engine::TextHAlignment::Left);
    // With the anchor at the corner, the position is the field's lower left, so it covers x 20 to
    // 140 and y 55 to 85.
    field->setAnchorPoint(engine::Vec2(0, 0));
    field->setPosition(engine::Vec2(20, 55));
    scene->addChild(field);
    // Opens the keyboard without a tap, so the text inserted next reaches this field.
    field->openIME();
    director->getOpenGLView()->handleInsertText("Abc");
    std::vector<engine::ui::MenuItem*> items;
    // The items have no callback and are here for their number: 19 at 9 to a page give three pages
    // and so three dots.
    for (int i = 0; i < 19; ++i) items.push_back(engine::ui::MenuItem::create());
    CCSlidingGridMenu* grid =
        CCSlidingGridMenu::create(items, 3, 3, engine::Size(10, 10), engine::Vec2(100, 55), true, 0);
    // Moving without animation makes the middle dot the selected one straight away, so the picture
    // does not catch a page turn halfway.
    grid->moveToPage(1, false);
    scene->addChild(grid);
    const engine::Image drawn = label_fixtures::renderNode(scene, 200, 100, engine::Color4B(30, 30, 40, 255));
    const test_support::PictureComparison result = test_support::compareWithGolden(drawn, "ui", "field_and_dots", 8);
    // A mismatch does not end the test here, so the shared objects below are still destroyed.
    EXPECT_TRUE(result.matches) << result.message;
    engine::Director::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
    engine::FontCache::destroyInstance();
}

}  // namespace
