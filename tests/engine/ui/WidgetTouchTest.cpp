// Touches through the UI layer: nested widgets, enabling, visibility, clipping and scroll views.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/PageView.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIHelper.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Size;
using engine::Vec2;
using engine::ui::TouchEventType;
using engine::ui::Widget;
using Journal = std::vector<std::string>;

// The words end up in the journal, so the expected lists below depend on their spelling. Canceled
// has no case of its own and comes from the default.
const char* name(TouchEventType type) {
    switch (type) {
        case TouchEventType::Began:
            return "began";
        case TouchEventType::Moved:
            return "moved";
        case TouchEventType::Ended:
            return "ended";
        default:
            return "canceled";
    }
}

class WidgetTouchTest : public ui_fixtures::UiTest {
protected:
    // Makes a touchable widget of a fixed size that writes a line such as "button began" to the
    // journal for each touch event it gets. The position is relative to the parent; with a null
    // parent the test must add the widget to the layer itself.
    template <typename T>
    T* make(const std::string& widgetName, const Vec2& at, const Size& size, Widget* parent) {
        T* widget = T::create();
        widget->setName(widgetName);
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(size);
        widget->setPosition(at);
        widget->setTouchEnabled(true);
        // The listener holds the fixture's pointer, so a widget must not report touches after the
        // fixture is gone.
        widget->addTouchEventListener(
            [this](Widget* sender, TouchEventType type) { journal.push_back(sender->getName() + " " + name(type)); });
        if (parent) parent->addChild(widget);
        return widget;
    }
    Journal journal;
};

// Positions add up through the parents: the panel covers 10..210, inner 30..130 and the button
// 40..80 on both axes. The journal is compared once at the end, so an event sent to a second
// widget would fail the test too.
TEST_F(WidgetTouchTest, TheDeepestEnabledVisibleWidgetUnderTheFingerTakesTheTouch) {
    auto* panel = make<engine::ui::Layout>("panel", Vec2(10, 10), Size(200, 200), nullptr);
    auto* inner = make<engine::ui::Layout>("inner", Vec2(20, 20), Size(100, 100), panel);
    auto* button = make<engine::ui::Button>("button", Vec2(10, 10), Size(40, 40), inner);
    layer->addWidget(panel);

    down(50, 50);  // inside the button (world 40..80)
    up(51, 51);
    down(100, 100);  // inside inner, outside the button
    up(100, 100);
    down(200, 200);  // the panel alone
    move(300, 230);  // leaves it: still its touch
    up(300, 230);    // lifted outside: canceled
    // A disabled button does not swallow the touch: the same point now goes to inner, the next
    // widget up.
    button->setEnabled(false);
    down(50, 50);
    up(50, 50);
    // Hiding inner takes its children out of the search as well, so the panel is what remains at
    // this point.
    inner->setVisible(false);
    down(50, 50);
    up(50, 50);
    EXPECT_EQ(journal,
              (Journal{"button began", "button ended", "inner began", "inner ended", "panel began", "panel moved",
                       "panel canceled", "inner began", "inner ended", "panel began", "panel ended"}));
}

TEST_F(WidgetTouchTest, ClippingContainersHideTheirChildrenOutsideTheirArea) {
    auto* panel = make<engine::ui::Layout>("panel", Vec2(0, 0), Size(100, 100), nullptr);
    auto* button = make<engine::ui::Button>("button", Vec2(80, 80), Size(60, 60), panel);
    layer->addWidget(panel);
    // The button covers 80..140 and sticks out of the 0..100 panel. Without clipping, a point
    // outside the parent still finds the child.
    EXPECT_EQ(layer->findTouchTarget(Vec2(120, 120)), button);
    panel->setClippingEnabled(true);
    EXPECT_EQ(layer->findTouchTarget(Vec2(120, 120)), nullptr);
    EXPECT_EQ(layer->findTouchTarget(Vec2(90, 90)), button);
    panel->setTouchEnabled(false);
    // The point misses the button, and a panel with touch switched off is no target itself.
    EXPECT_EQ(layer->findTouchTarget(Vec2(50, 50)), nullptr);
}

TEST_F(WidgetTouchTest, AScrollViewTakesADragOverFromTheButtonItBeganOn) {
    auto* scroll = make<engine::ui::ScrollView>("scroll", Vec2(0, 0), Size(100, 100), nullptr);
    scroll->setDirection(engine::ui::ScrollViewDir::Vertical);
    // The view is 100 high and the content 300, so the inner container's y runs from 100 - 300 =
    // -200 (top shown) to 0 (bottom shown).
    scroll->setInnerContainerSize(Size(100, 300));
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), Vec2(0, -200));  // the top shows first
    // The button's y counts in the inner container: 210 - 200 puts it at 10..60 on screen, under
    // the first touch.
    auto* button = make<engine::ui::Button>("button", Vec2(10, 210), Size(50, 50), scroll);
    layer->addWidget(scroll);

    down(20, 20);
    move(25, 24);  // within the slop, and sideways does not count for a vertical view
    move(40, 26);
    EXPECT_TRUE(button->isPressed());
    move(40, 40);  // 20 up: the scroll view takes over
    EXPECT_FALSE(button->isPressed());
    up(40, 40);
    EXPECT_EQ(journal, (Journal{"button began", "button moved", "button moved", "button canceled", "scroll began",
                                "scroll moved", "scroll ended"}));
    // The inner container moved up by the drag after the take-over, never past its edge.
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), Vec2(0, -186));
    down(50, 50);
    // 350 up from -186 would give 164; the position stops at 0.
    move(50, 400);
    up(50, 400);
    EXPECT_EQ(scroll->getInnerContainer()->getPosition(), Vec2(0, 0));
    // The button scrolled with its container: it is found where it is now.
    EXPECT_EQ(layer->findTouchTarget(Vec2(20, 20)), scroll);
}

TEST_F(WidgetTouchTest, PagesTurnAfterADragOfMoreThanAQuarter) {
    auto* pages = make<engine::ui::PageView>("pages", Vec2(0, 0), Size(100, 100), nullptr);
    for (int i = 0; i < 3; ++i) {
        auto* page = engine::ui::Layout::create();
        page->setSize(Size(100, 100));
        pages->addPage(page);
    }
    layer->addWidget(pages);
    // A quarter of the 100-wide page is 25: 20 stays, 30 turns. The -90 drag on the last page has
    // nowhere to go, and 80 back turns one page, not more.
    const float drags[] = {-20, -30, -30, -90, 30, 80};
    const int expected[] = {0, 1, 2, 2, 1, 0};
    for (size_t i = 0; i < 6; ++i) {
        down(50, 50);
        move(50 + drags[i], 50);
        up(50 + drags[i], 50);
        EXPECT_EQ(pages->getCurPageIndex(), expected[i])
            << "drag " << i << " at " << pages->getInnerContainer()->getPositionX();
    }
    // An index past the end lands on the last page.
    pages->scrollToPage(99);
    EXPECT_EQ(pages->getCurPageIndex(), 2);
}

TEST_F(WidgetTouchTest, CheckBoxesToggleAndSlidersFollowTheFinger) {
    auto* box = make<engine::ui::CheckBox>("box", Vec2(0, 0), Size(30, 30), nullptr);
    auto* slider = make<engine::ui::Slider>("slider", Vec2(0, 100), Size(200, 20), nullptr);
    layer->addWidget(box);
    layer->addWidget(slider);
    down(10, 10);
    up(10, 10);
    EXPECT_TRUE(box->getSelectedState());
    down(10, 10);
    up(100, 100);  // lifted outside: no toggle
    EXPECT_TRUE(box->getSelectedState());
    down(50, 110);
    // The slider starts at x = 0 and is 200 wide, so 50 / 200 gives 25. Past its right end the
    // value stays at 100.
    EXPECT_EQ(slider->getPercent(), 25);
    move(500, 110);
    EXPECT_EQ(slider->getPercent(), 100);
    up(500, 110);
}

// The button is a grandchild of the root, so a search that looked only at direct children would
// fail. A name that isn't there and a null root both give null.
TEST(UIHelperTest, FindsWidgetsByNameTagAndActionTag) {
    auto* root = engine::ui::Layout::create();
    auto* a = engine::ui::Layout::create();
    auto* b = engine::ui::Button::create();
    root->addChild(a);
    a->addChild(b);
    b->setName("ok");
    b->setTag(7);
    b->setActionTag(33);
    engine::ui::UIHelper* helper = engine::ui::UIHelper::getInstance();
    EXPECT_EQ(helper->seekWidgetByName(root, "ok"), b);
    EXPECT_EQ(helper->seekWidgetByTag(root, 7), b);
    EXPECT_EQ(helper->seekActionWidgetByActionTag(root, 33), b);
    EXPECT_EQ(helper->seekWidgetByName(root, "missing"), nullptr);
    EXPECT_EQ(helper->seekWidgetByTag(nullptr, 7), nullptr);
    // No fixture cleans up after this test, so it drops the helper and the pooled widgets itself.
    engine::ui::UIHelper::destroyInstance();
    engine::AutoreleasePool::getCurrent().clear();
}

}  // namespace
