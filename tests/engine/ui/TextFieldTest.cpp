// The text field and the input method: attaching by a tap, UTF-8 insertion and deletion, limits, masks.
#include "engine/input/IMEDispatcher.h"
#include "engine/ui/TextField.h"
#include "tests/engine/ui/UiFixture.h"

namespace {

using engine::Size;
using engine::Vec2;

// Adds a ready-made text field to the shared user-interface fixture. Typed text goes in through
// the view, so the tests cover the whole way from the platform's input to the field.
class TextFieldTest : public ui_fixtures::UiTest {
protected:
    // The fixed size and position matter: the tests tap and probe at coordinates worked out from
    // them. The field is placed in the layer before it is returned.
    engine::ui::TextField* field() {
        auto* made = engine::ui::TextField::create();
        made->ignoreContentAdaptWithSize(false);
        made->setSize(Size(100, 30));
        made->setPosition(Vec2(100, 100));  // anchored in the middle: 50..150, 85..115
        made->setPlaceHolder("name");
        layer->addWidget(made);
        return made;
    }
};

TEST_F(TextFieldTest, ATapAttachesAndTypedUtf8TextIsAppendedAndDeletedByCharacters) {
    engine::ui::TextField* text = field();
    engine::IMEDispatcher* ime = director->getIMEDispatcher();
    EXPECT_EQ(text->getShownText(), "name");
    view->handleInsertText("lost");  // not attached yet
    down(60, 90);
    up(60, 90);
    ASSERT_EQ(ime->getAttachedDelegate(), text);
    // Two characters in three bytes; the next insertion adds one character of three bytes.
    // Deleting must take off a whole character, never a single byte.
    view->handleInsertText("a\xC3\xA9");
    view->handleInsertText("\xE4\xB8\xAD");
    view->handleInsertText("\xC3");  // broken: dropped
    EXPECT_EQ(text->getStringValue(), "a\xC3\xA9\xE4\xB8\xAD");
    view->handleDeleteBackward();
    EXPECT_EQ(text->getStringValue(), "a\xC3\xA9");
    view->handleDeleteBackward();
    view->handleDeleteBackward();
    view->handleDeleteBackward();  // nothing left: nothing happens
    EXPECT_EQ(text->getStringValue(), "");
    EXPECT_EQ(text->getShownText(), "name");
    view->handleInsertText("ok\nmore");  // the return key ends the input
    EXPECT_EQ(text->getStringValue(), "ok");
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
}

TEST_F(TextFieldTest, MaximumLengthCountsCharactersAndPasswordsAreMasked) {
    engine::ui::TextField* text = field();
    text->setMaxLengthEnabled(true);
    text->setMaxLength(3);
    text->setPasswordEnabled(true);
    // Only the first character of the style text serves as the mask, as the "###" below shows.
    text->setPasswordStyleText("#x");
    ASSERT_TRUE(text->attachWithIME());
    view->handleInsertText("\xE4\xB8\xAD\xE4\xB8\xAD");
    // Two of the three places are taken, so just the "a" still fits.
    view->handleInsertText("abc");
    // The literal is split because a hexadecimal escape takes in every hex digit after it: "\xADa"
    // would be read as one escape.
    EXPECT_EQ(text->getStringValue(),
              "\xE4\xB8\xAD\xE4\xB8\xAD"
              "a");
    EXPECT_EQ(text->getShownText(), "###");
    // The limit holds for text set by code as well as for typed text.
    text->setText("abcdef");
    EXPECT_EQ(text->getStringValue(), "abc");
}

TEST_F(TextFieldTest, AFieldLeavingTheSceneLetsGoOfTheInputMethod) {
    engine::ui::TextField* text = field();
    engine::IMEDispatcher* ime = director->getIMEDispatcher();
    ASSERT_TRUE(text->attachWithIME());
    layer->removeWidget(text);
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
    // With nothing attached, the input has to be dropped quietly; the field's pointer is not used
    // after its removal.
    view->handleInsertText("x");
}

TEST_F(TextFieldTest, TheTouchAreaIsCentredOnTheField) {
    engine::ui::TextField* text = field();
    text->setTouchSize(Size(200, 100));
    // A 200 x 100 area around (100, 100) spans 0..200 by 50..150. This point lies outside the
    // field itself but inside that area, and x = -5 just misses it.
    EXPECT_TRUE(text->hitTest(Vec2(10, 60)));
    EXPECT_FALSE(text->hitTest(Vec2(-5, 60)));
}

}  // namespace
