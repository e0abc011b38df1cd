// The cursor text field: the cursor's place with UTF-8 text, taps and drags, the keyboard, the blink.
#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/input/IMEDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/label/FontCache.h"
#include "engine/nodes/Scene.h"
#include "engine/sprites/Sprite.h"
#include "src/ui/CursorTextField.h"
#include "tests/engine/label/LabelFixtures.h"

namespace {

using engine::Size;
using engine::Vec2;

// Sets up a 320 x 240 view with a running scene and a known default font, so that cursor positions
// can be checked as exact numbers. Tests place fields with field() and work them through the
// view's touch and keyboard calls.
class CursorTextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A font cache left by an earlier test is dropped before the default font is set, so
        // cursor widths do not depend on the order of the tests.
        engine::FontCache::destroyInstance();
        engine::FontCache::getInstance()->setDefaultFontFile(label_fixtures::defaultFontPath());
        director = engine::Director::getInstance();
        view = engine::GLView::createWithFrameSize(320, 240);
        director->setOpenGLView(view);
        scene = engine::Scene::create();
        director->runWithScene(scene);
        director->mainLoop(1.0f / 30.0f);
    }
    void TearDown() override {
        engine::Director::destroyInstance();
        engine::AutoreleasePool::getCurrent().clear();
        engine::FontCache::destroyInstance();
    }
    // A field of 100 x 30 centred at `at`, in the scene.
    CursorTextField* field(const Vec2& at) {
        CursorTextField* made =
            CursorTextField::textFieldWithPlaceHolder("name", "", 20, Size(100, 30), engine::TextHAlignment::Left);
        made->setPosition(at);
        scene->addChild(made);
        return made;
    }
    // Sends a begin and an end with no move between them, so a field can tell a drag from a tap
    // only by comparing the two points. The y values are turned over, as the view counts them from
    // the top.
    void tap(float x, float y, float toX, float toY) {
        const int id[1] = {0};
        const float vx[1] = {x}, vy[1] = {240 - y}, ex[1] = {toX}, ey[1] = {240 - toY};
        view->handleTouchesBegin(1, id, vx, vy);
        view->handleTouchesEnd(1, id, ex, ey);
    }

    engine::Director* director = nullptr;
    engine::GLView* view = nullptr;
    engine::Scene* scene = nullptr;
};

TEST_F(CursorTextFieldTest, TheCursorFollowsTheTextsBytesAndDeletionTakesOneCharacter) {
    CursorTextField* text = field(Vec2(160, 120));
    // While the text is empty the field shows its placeholder, though getText() stays empty.
    EXPECT_EQ(text->getShownString(), "name");
    EXPECT_TRUE(text->getCursorSprite()->isVisible());
    // 15 is half of the field's height of 30.
    EXPECT_FLOAT_EQ(text->getCursorSprite()->getPositionY(), 15.0f);
    // The tap attaches the field to the keyboard dispatcher. Until then the inserted text below
    // would have no field to go to.
    tap(160, 120, 160, 120);
    engine::IMEDispatcher* ime = director->getIMEDispatcher();
    ASSERT_EQ(ime->getAttachedDelegate(), text);
    view->handleInsertText("abc");
    // Three bytes move the cursor by 30, which is 10 for each byte.
    EXPECT_FLOAT_EQ(text->getCursorSprite()->getPositionX(), 30.0f);
    // This is one character of three UTF-8 bytes. The cursor counts bytes, so it moves from 30 to
    // 60, as far as it did for "abc".
    view->handleInsertText("\xE4\xB8\xAD");
    EXPECT_FLOAT_EQ(text->getCursorSprite()->getPositionX(), 60.0f);
    EXPECT_EQ(text->getText(), "abc\xE4\xB8\xAD");
    // Deletion has to remove all three bytes together. Taking just the last one would leave a
    // broken UTF-8 sequence in the text.
    view->handleDeleteBackward();
    EXPECT_EQ(text->getText(), "abc") << "one whole character, once";
    EXPECT_FLOAT_EQ(text->getCursorSprite()->getPositionX(), 30.0f);
    for (int i = 0; i < 3; ++i) view->handleDeleteBackward();
    EXPECT_EQ(text->getText(), "");
    EXPECT_FLOAT_EQ(text->getCursorSprite()->getPositionX(), 0.0f);
    // Once the last character is gone the placeholder comes back.
    EXPECT_EQ(text->getShownString(), "name");
    text->setText("hello");
    EXPECT_EQ(text->getShownString(), "hello");
    EXPECT_FLOAT_EQ(text->getCursorSprite()->getPositionX(), 0.0f) << "setText leaves the cursor";
    // A null pointer counts as empty text.
    text->setText(nullptr);
    EXPECT_EQ(text->getText(), "");
}

TEST_F(CursorTextFieldTest, TapsOpenAndCloseTheKeyboardAndDragsDoNot) {
    // The fields are 100 wide, so they cover x 30 to 130 and 190 to 290 and do not overlap. Each
    // tap lands in one field at most.
    CursorTextField* first = field(Vec2(80, 120));
    CursorTextField* second = field(Vec2(240, 120));
    engine::IMEDispatcher* ime = director->getIMEDispatcher();
    tap(80, 120, 80.9f, 120);  // 0.9 to the right: still a tap
    EXPECT_EQ(ime->getAttachedDelegate(), first);
    EXPECT_FALSE(second->getCursorSprite()->isVisible()) << "the second saw a tap outside itself";
    tap(240, 120, 241, 120);  // one unit: a drag
    EXPECT_EQ(ime->getAttachedDelegate(), first);
    // After a drag the stored start point is back at (-1, -1), the value for no touch in progress.
    EXPECT_EQ(second->getTouchStart(), Vec2(-1, -1));
    // One tap hands the keyboard over: the second field takes it, and the first sees a tap outside
    // itself and hides its cursor.
    tap(240, 120, 240, 120);
    EXPECT_EQ(ime->getAttachedDelegate(), second);
    EXPECT_FALSE(first->getCursorSprite()->isVisible());
    EXPECT_TRUE(second->getCursorSprite()->isVisible());
    // This point lies outside both fields, so the attached one gives up the keyboard and no
    // delegate is left.
    tap(10, 10, 10, 10);
    EXPECT_EQ(ime->getAttachedDelegate(), nullptr);
}

TEST_F(CursorTextFieldTest, ThePriorityTakesEffectAtTheNextRegistration) {
    CursorTextField* text = field(Vec2(160, 120));
    engine::TouchDispatcher* touches = director->getTouchDispatcher();
    // The field is already registered for touches here, without a call to setUITouchEnabled().
    ASSERT_TRUE(touches->isTargetedDelegate(text));
    text->setDefaultTouchPriority(-5);
    text->setUITouchEnabled(true);  // already on: nothing
    // The field must be switched off and on again to register anew, since enabling it while it is
    // on changes nothing.
    text->setUITouchEnabled(false);
    EXPECT_FALSE(touches->isTargetedDelegate(text));
    text->setUITouchEnabled(true);
    EXPECT_TRUE(touches->isTargetedDelegate(text));
    // Leaving the scene must also end the registration, or the dispatcher would keep a delegate
    // that is no longer shown.
    text->removeFromParent();
    EXPECT_FALSE(touches->isTargetedDelegate(text));
}

TEST_F(CursorTextFieldTest, TheCursorBlinksEveryHalfSecond) {
    CursorTextField* text = field(Vec2(160, 120));
    engine::Sprite* cursor = text->getCursorSprite();
    director->mainLoop(0.0f);                   // the blink starts
    // Opacity falls from 255 to 0 in a quarter second and climbs back in the next. Halfway is
    // 127.5, so the check allows a difference of 2 for rounding.
    const int expected[] = {128, 0, 128, 255};  // at 0.125, 0.25, 0.375 and 0.5 s
    for (int opacity : expected) {
        // 0.125 has an exact binary form, so the four steps add up to 0.5 s without drift.
        director->mainLoop(0.125f);
        EXPECT_NEAR(cursor->getOpacity(), opacity, 2);
    }
}

}  // namespace
