// Widgets in their states drawn by the software backend and compared with committed pictures.
#include "engine/nodes/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Label.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "tests/engine/support/GoldenImage.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Color3B;
using engine::Color4B;
using engine::Rect;
using engine::Size;
using engine::Vec2;

class WidgetGoldenTest : public ui_fixtures::UiTest {};

// Everything hangs under one loose root that is never added to the fixture's scene, and a single
// picture of that root is compared at the end. Positions are therefore places in the 280 x 200
// picture, not in the 320 x 240 view. Moving or recolouring a widget here changes the picture and
// needs a new committed one.
TEST_F(WidgetGoldenTest, ImagesButtonsBoxesBarsAndPanelsInTheirStates) {
    cachePicture("box.png", 24, 24, Color4B(60, 120, 200, 255), Color4B(250, 250, 250, 255), 4);
    cachePicture("pressed.png", 24, 24, Color4B(200, 120, 60, 255), Color4B(250, 250, 250, 255), 4);
    cachePicture("off.png", 24, 24, Color4B(90, 90, 90, 255), Color4B(150, 150, 150, 255), 4);
    // The middle has alpha 0, so whatever lies beneath this picture shows through it, both in the
    // check boxes and in the framed panel.
    cachePicture("cross.png", 24, 24, Color4B(0, 0, 0, 0), Color4B(40, 220, 40, 255), 6);
    cachePicture("bar.png", 40, 10, Color4B(230, 200, 40, 255), Color4B(120, 90, 0, 255), 2);

    engine::Node* root = engine::Node::create();
    // Stretched and scale-9 pictures of the same size: the scale-9 one keeps its 4-pixel border.
    auto* stretched = engine::ui::ImageView::create();
    stretched->loadTexture(pic("box.png"));
    stretched->ignoreContentAdaptWithSize(false);
    // From 24 x 24 to 80 x 40 the picture grows about 3.3 times across and 1.7 times up, so its
    // 4-pixel border should come out about 13 wide and 7 high, unlike the scale-9 one beside it.
    stretched->setSize(Size(80, 40));
    stretched->setPosition(Vec2(10, 150));
    auto* nine = engine::ui::ImageView::create();
    nine->loadTexture(pic("box.png"));
    nine->setScale9Enabled(true);
    // The insets mark the 16 x 16 middle that the 4-pixel border leaves (24 - 2 * 4). At 80 x 40
    // only that part stretches, to 72 x 32.
    nine->setCapInsets(Rect(4, 4, 16, 16));
    nine->setSize(Size(80, 40));
    nine->setPosition(Vec2(100, 150));
    // A button normal, pressed and disabled.
    engine::ui::Button* buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = engine::ui::Button::create();
        buttons[i]->loadTextures(pic("box.png"), pic("pressed.png"), pic("off.png"));
        // A step of 34 leaves 10 units between pictures 24 wide: x is 10, 44 and 78.
        buttons[i]->setPosition(Vec2(10.0f + 34.0f * i, 110));
        root->addChild(buttons[i]);
    }
    // The handler is called directly, without the layer or a touch object. No end follows, so the
    // button is still pressed when the picture is drawn.
    buttons[1]->onTouchBegan(nullptr);
    buttons[2]->setEnabled(false);
    // Checking the states by number tells a wrong state apart from a wrong drawing of the right
    // state.
    EXPECT_EQ(buttons[1]->getShownState(), 1);
    EXPECT_EQ(buttons[2]->getShownState(), 2);
    // Check boxes: unselected, selected, selected and disabled.
    for (int i = 0; i < 3; ++i) {
        auto* box = engine::ui::CheckBox::create();
        box->loadTextures(pic("box.png"), pic("pressed.png"), pic("cross.png"), pic("off.png"), pic("cross.png"));
        // The two conditions give the three cases: i = 0 is unselected and enabled, 1 selected and
        // enabled, 2 selected and disabled.
        box->setSelectedState(i > 0);
        box->setEnabled(i < 2);
        box->setPosition(Vec2(120.0f + 34.0f * i, 110));
        root->addChild(box);
    }
    // Loading bars at 50 % from the left and from the right.
    for (int i = 0; i < 2; ++i) {
        auto* bar = engine::ui::LoadingBar::create();
        bar->loadTexture(pic("bar.png"));
        bar->setDirection(i);
        // Half of a 40-pixel bar is 20 pixels; the two bars differ only in the end they fill from.
        bar->setPercent(50);
        bar->setPosition(Vec2(10.0f + 50.0f * i, 90));
        root->addChild(bar);
    }
    // Panels: solid, gradient (left to right), and a scale-9 picture over a solid colour.
    auto* solid = engine::ui::Layout::create();
    solid->setSize(Size(50, 60));
    solid->setBackGroundColorType(engine::ui::LayoutBackGroundColorType::Solid);
    solid->setBackGroundColor(Color3B(200, 40, 40));
    // An opacity below 255 lets the dark ground show through, so the blending is part of the
    // comparison.
    solid->setBackGroundColorOpacity(160);
    solid->setPosition(Vec2(10, 10));
    auto* gradient = engine::ui::Layout::create();
    gradient->setSize(Size(50, 60));
    gradient->setBackGroundColorType(engine::ui::LayoutBackGroundColorType::Gradient);
    gradient->setBackGroundColor(Color3B(0, 0, 0), Color3B(255, 255, 255));
    gradient->setBackGroundColorVector(Vec2(1, 0));
    gradient->setPosition(Vec2(70, 10));
    auto* framed = engine::ui::Layout::create();
    framed->setSize(Size(50, 60));
    framed->setBackGroundColorType(engine::ui::LayoutBackGroundColorType::Solid);
    framed->setBackGroundColor(Color3B(40, 160, 40));
    framed->setBackGroundImageScale9Enabled(true);
    // This border is 6 wide, so the middle is 24 - 2 * 6 = 12 a side, and it stretches to 38 x 48
    // in the 50 x 60 panel.
    framed->setBackGroundImageCapInsets(Rect(6, 6, 12, 12));
    framed->setBackGroundImage(pic("cross.png"));
    framed->setPosition(Vec2(130, 10));
    auto* label = engine::ui::Label::create();
    label->setText("Widgets");
    label->setFontSize(14);
    label->setTextColor(Color3B(255, 230, 120));
    label->setPosition(Vec2(220, 40));
    // A braced list in a range-for needs one element type, hence the casts to Node.
    for (engine::Node* node : {static_cast<engine::Node*>(stretched), static_cast<engine::Node*>(nine),
                               static_cast<engine::Node*>(solid), static_cast<engine::Node*>(gradient),
                               static_cast<engine::Node*>(framed), static_cast<engine::Node*>(label)}) {
        root->addChild(node);
    }
    const engine::Image drawn = label_fixtures::renderNode(root, 280, 200, Color4B(30, 30, 40, 255));
    const test_support::PictureComparison result =
        test_support::compareWithGolden(drawn, "engine/ui", "widgets_states", 8);
    EXPECT_TRUE(result.matches) << result.message;
}

}  // namespace
