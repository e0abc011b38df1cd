// The sliding grid menu: layout and pages, paging by drag and by moveToPage, taps, the dots.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/MenuItem.h"
#include "src/ui/CCSlidingGridMenu.h"

namespace {

using engine::Size;
using engine::Vec2;

// Each test gets a fresh director, a 480 x 320 view and a running scene. Tests build a grid with
// menu(), send touches in scene coordinates, call settle() and then read the page, the position
// and the list of activated items.
class CCSlidingGridMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        director = engine::Director::getInstance();
        view = engine::GLView::createWithFrameSize(480, 320);
        director->setOpenGLView(view);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 30.0f);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
    }
    // `count` 60 x 60 items in a 3 x 3 grid centred at (240, 160), horizontal, page distance 480.
    CCSlidingGridMenu* menu(int count, bool horizontal = true, float padding = 0) {
        // Both lists start again, so after a second call items holds the new menu's items, and the
        // numbers in activated are indexes into it.
        items.clear();
        activated.clear();
        for (int i = 0; i < count; ++i) {
            // The callback copies i, so a tap records the item's own index and not the loop's
            // final value.
            engine::ui::MenuItem* item =
                engine::ui::MenuItem::create([this, i](engine::ui::MenuItem*) { activated.push_back(i); });
            item->setContentSize(Size(60, 60));
            items.push_back(item);
        }
        CCSlidingGridMenu* made =
            CCSlidingGridMenu::create(items, 3, 3, Size(60, 60), Vec2(240, 160), horizontal, padding);
        scene->addChild(made);
        return made;
    }
    // Phase 0 begins a touch, 1 moves it, 2 ends it and 3 cancels it. Callers give y upwards from
    // the bottom, while the view takes it downwards from the top, so y 220 is sent as 100.
    void touch(int phase, float x, float y, int id = 0) {
        const int ids[1] = {id};
        const float vx[1] = {x}, vy[1] = {320 - y};
        if (phase == 0) view->handleTouchesBegin(1, ids, vx, vy);
        if (phase == 1) view->handleTouchesMove(1, ids, vx, vy);
        if (phase == 2) view->handleTouchesEnd(1, ids, vx, vy);
        if (phase == 3) view->handleTouchesCancel(1, ids, vx, vy);
    }
    // The finger jumps to the end point in a single move and lifts there, so the whole distance
    // arrives at once.
    void drag(float fromX, float fromY, float toX, float toY) {
        touch(0, fromX, fromY);
        touch(1, toX, toY);
        touch(2, toX, toY);
    }
    void settle() {
        // Twelve frames of 1/30 s make 0.4 s, time for a page turn or a spring back to finish
        // before positions are compared.
        for (int i = 0; i < 12; ++i) director->mainLoop(1.0f / 30.0f);
    }

    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    engine::Scene* scene = nullptr;
    std::vector<engine::ui::MenuItem*> items;
    std::vector<int> activated;
};

TEST_F(CCSlidingGridMenuTest, ItemsFillPagesRowByRow) {
    // A page holds 3 x 3 = 9 items and a part-filled page counts as a whole one: 10 items need 2
    // pages, 19 need 3, and none need 0.
    const std::pair<int, int> cases[] = {{10, 2}, {9, 1}, {0, 0}, {19, 3}};
    for (const auto& [count, pages] : cases) {
        CCSlidingGridMenu* grid = menu(count);
        EXPECT_EQ(grid->getPageCount(), pages) << count;
        EXPECT_EQ(grid->getIndicatorDots().size(), static_cast<size_t>(pages));
        grid->removeFromParent();
    }
    CCSlidingGridMenu* grid = menu(10);
    // Positions are relative to the menu's centre. Item 0 is one cell of 60 left and one up, item
    // 4 is the middle, and item 9 is the first cell of the next page, 480 to the right.
    EXPECT_EQ(items[0]->getPosition(), Vec2(-60, 60));
    EXPECT_EQ(items[4]->getPosition(), Vec2(0, 0));
    EXPECT_EQ(items[8]->getPosition(), Vec2(60, -60));
    EXPECT_EQ(items[9]->getPosition(), Vec2(-60 + 480, 60));
    CCSlidingGridMenu* vertical = menu(10, false);
    // The second menu() call refilled items, so this is the vertical menu's item 9. Its page lies
    // 320 below the first, the height of the frame.
    EXPECT_EQ(items[9]->getPosition(), Vec2(-60, 60 - 320));
    EXPECT_FLOAT_EQ(vertical->getPageDistance(), 320.0f);
    (void)grid;
}

TEST_F(CCSlidingGridMenuTest, ANegativePaddingMakesThePageDistanceOneGrid) {
    items.clear();
    // An empty list is enough, since the distance comes from the grid: 4 columns of 60 make 240.
    CCSlidingGridMenu* grid = CCSlidingGridMenu::create(items, 4, 2, Size(60, 60), Vec2(0, 0), true, -1);
    EXPECT_FLOAT_EQ(grid->getPageDistance(), 240.0f);
}

TEST_F(CCSlidingGridMenuTest, DragsTurnPagesPastAThirdAndSpringBackOtherwise) {
    CCSlidingGridMenu* grid = menu(19);  // 3 pages, distance 480: the threshold is 158.4
    drag(400, 160, 400 - 158.9f, 160);   // 158 after truncation
    settle();
    EXPECT_EQ(grid->getCurrentPage(), 0);
    EXPECT_EQ(grid->getPosition(), Vec2(240, 160));
    // 159 is the first whole distance above 158.4, so this drag turns the page where 158 did not.
    drag(400, 160, 400 - 159, 160);
    settle();
    EXPECT_EQ(grid->getCurrentPage(), 1);
    // Turning a page moves the menu node itself: page n rests at x = 240 - 480 * n.
    EXPECT_EQ(grid->getPosition(), Vec2(240 - 480, 160));
    drag(400, 160, 100, 160);
    settle();
    EXPECT_EQ(grid->getCurrentPage(), 2);
    drag(400, 160, 100, 160);  // the last page: springs back
    settle();
    EXPECT_EQ(grid->getCurrentPage(), 2);
    EXPECT_EQ(grid->getPosition(), Vec2(240 - 960, 160));
    // Without animation the menu is on page 0 at once, so the next drag needs no settle() before
    // it.
    grid->moveToPage(0, false);
    drag(100, 160, 400, 160);  // the first page, dragged right: springs back
    settle();
    EXPECT_EQ(grid->getCurrentPage(), 0);
    EXPECT_TRUE(activated.empty()) << "drags activate nothing";
}

TEST_F(CCSlidingGridMenuTest, MoveToPageClampsPagesOutsideTheGrid) {
    CCSlidingGridMenu* grid = menu(19);
    grid->moveToPage(1, false);
    EXPECT_EQ(grid->getPosition(), Vec2(240 - 480, 160));
    // Three pages have the indexes 0 to 2, so 7 becomes 2, -3 becomes 0, and 2 stays as asked.
    const std::pair<int, int> cases[] = {{7, 2}, {-3, 0}, {2, 2}};
    for (const auto& [asked, got] : cases) {
        grid->moveToPage(asked, true);
        settle();
        EXPECT_EQ(grid->getCurrentPage(), got) << asked;
        EXPECT_EQ(grid->getPosition(), Vec2(240 - 480.0f * got, 160)) << asked;
    }
    // With no pages there is no last index to clamp to, and the current page must stay 0, not
    // become -1.
    CCSlidingGridMenu* empty = menu(0);
    empty->moveToPage(4, false);
    EXPECT_EQ(empty->getCurrentPage(), 0);
}

TEST_F(CCSlidingGridMenuTest, ATapActivatesAndATinyMoveDoesNot) {
    menu(10);
    // Item 4 is the centre cell: (210..270, 130..190).
    touch(0, 240, 160);
    // The item is selected while the finger is down. Lifting the finger clears the selection and
    // runs the callback.
    EXPECT_TRUE(items[4]->isSelected());
    touch(2, 240, 160);
    EXPECT_FALSE(items[4]->isSelected());
    // The braces make a list holding the single number 4, not a list of four elements.
    EXPECT_EQ(activated, std::vector<int>{4});
    // A move of 0.1 already turns the touch into a drag, so the item is deselected and the list
    // still holds just the 4 from the tap before.
    touch(0, 240, 160);
    touch(1, 240.1f, 160);
    touch(2, 240.1f, 160);
    settle();
    EXPECT_FALSE(items[4]->isSelected());
    EXPECT_EQ(activated, std::vector<int>{4});
}

TEST_F(CCSlidingGridMenuTest, ASecondFingerIsRefusedAndACancelLeavesTheMenuReady) {
    CCSlidingGridMenu* grid = menu(10);
    touch(0, 400, 160, 0);
    touch(1, 300, 160, 0);
    // Neither the start nor the end of finger 1 may disturb finger 0, whose drag must still be
    // running when its next move comes.
    touch(0, 100, 100, 1);  // refused
    touch(2, 100, 100, 1);
    touch(1, 200, 160, 0);
    touch(2, 200, 160, 0);  // the first finger's drag of -200 turns the page
    settle();
    EXPECT_EQ(grid->getCurrentPage(), 1);
    // A touch that hits no item and is then cancelled must leave nothing behind that would block
    // the taps below.
    touch(0, 10, 10);  // no item
    touch(3, 10, 10);
    touch(0, 240, 160);  // page 1 shows item 9 alone, in the top-left cell
    touch(2, 240, 160);
    EXPECT_TRUE(activated.empty()) << "the centre of page 1 is empty";
    // Item 9 sits at (420, 60) inside the menu, and page 1 puts the menu at (-240, 160), so on
    // screen it is at (180, 220).
    touch(0, 180, 220);
    touch(2, 180, 220);
    EXPECT_EQ(activated, std::vector<int>{9});
}

TEST_F(CCSlidingGridMenuTest, DotsSitTwoSizesApartAroundTheIndicatorPosition) {
    CCSlidingGridMenu* grid = menu(19);
    // The grid is 180 high, so its lower edge is 90 below the centre, and the dots sit another 24
    // below that, at y 46.
    EXPECT_EQ(grid->getIndicatorPosition(), Vec2(240, 160 - 90 - 24));
    const std::vector<Vec2> dots = grid->getIndicatorDots();
    ASSERT_EQ(dots.size(), 3u);
    // Three dots spaced 24 apart put the middle one on the indicator position and the others 24 to
    // each side.
    EXPECT_EQ(dots[0], Vec2(240 - 24, 46));
    EXPECT_EQ(dots[1], Vec2(240, 46));
    EXPECT_EQ(dots[2], Vec2(240 + 24, 46));
    EXPECT_EQ(grid->getIndicatorColorNormal(), engine::Color4B(150, 150, 150, 255));
    EXPECT_EQ(grid->getIndicatorColorSelected(), engine::Color4B(255, 255, 255, 255));
}

}  // namespace
