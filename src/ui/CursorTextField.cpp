/*
 * A text field that keeps its own copy of the typed text and draws a blinking bar behind it.
 * Entering the scene registers it for touches and makes it its own delegate; a tap then opens or
 * closes the keyboard, and the keyboard's insert and delete events edit m_inputText. Each edit
 * pushes the whole string to the label and places the cursor again, so the stored text is the
 * master copy and the label follows it.
 */
#include "src/ui/CursorTextField.h"

#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/image/Image.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/NodeEnvironment.h"
#include "engine/sprites/Sprite.h"
#include "engine/textures/Texture2D.h"

CursorTextField* CursorTextField::textFieldWithPlaceHolder(const char* placeholder, const char* fontName,
                                                           float fontSize, const engine::Size& dimensions,
                                                           engine::TextHAlignment alignment) {
    auto* field = new CursorTextField();
    if (!field->initWithString("", fontName ? fontName : "", fontSize, dimensions, alignment)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (placeholder) field->setPlaceHolder(placeholder);
    field->m_fontSize = fontSize;
    // The cursor is made after the label has been set up, because its height on the line comes
    // from the content size. The font size is cut to a whole number for the bar.
    field->initCursorSprite(static_cast<int>(fontSize));
    return field;
}

CursorTextField::~CursorTextField() {
    // Only the action was retained here; the cursor sprite belongs to the node as its child.
    engine::safeRelease(m_cursorAction);
}

void CursorTextField::initCursorSprite(int height) {
    // One white pixel drawn as a bar 4 units wide and `height` high.
    engine::Texture2D* white =
        engine::Texture2D::createWithImage(engine::Image(1, 1, engine::Color4B(255, 255, 255, 255)));
    m_cursorSprite = engine::Sprite::createWithTexture(white);
    m_cursorSprite->setScaleX(4.0f);
    m_cursorSprite->setScaleY(static_cast<float>(height));
    // Starts at the left edge, halfway up the field; later placement changes x alone.
    m_cursorPos = engine::Vec2(0.0f, getContentSize().height * 0.5f);
    m_cursorSprite->setPosition(m_cursorPos);
    addChild(m_cursorSprite);
    engine::ActionInterval* blink =
        engine::Sequence::create(engine::FadeOut::create(0.25f), engine::FadeIn::create(0.25f));
    m_cursorAction = m_cursorSprite->runAction(engine::RepeatForever::create(blink));
    if (m_cursorAction) m_cursorAction->retain();
    m_inputText.clear();
}

engine::Rect CursorTextField::getRect() const {
    const engine::Size& size = getContentSize();
    return engine::Rect(-size.width / 2, -size.height / 2, size.width, size.height);
}

// The touch is taken relative to the anchor point while the rectangle is centred on zero, so the
// two match for an anchor in the middle. A field of 200 x 40 then accepts x from -100 to 100 and y
// from -20 to 20, edges included.
bool CursorTextField::isInTextField(engine::Touch* touch) const {
    const engine::Vec2 at = convertToNodeSpaceAR(touch->getLocation());
    const engine::Rect rect = getRect();
    return at.x >= rect.origin.x && at.x <= rect.origin.x + rect.size.width && at.y >= rect.origin.y &&
           at.y <= rect.origin.y + rect.size.height;
}

void CursorTextField::openIME() {
    m_cursorSprite->setVisible(true);
    attachWithIME();
}

void CursorTextField::closeIME() {
    m_cursorSprite->setVisible(false);
    detachWithIME();
}

void CursorTextField::setText(const char* text) {
    // A std::string must not be built from a null pointer, hence the swap for "".
    m_inputText = text ? text : "";
    setString(m_inputText);
}

void CursorTextField::placeCursor() {
    // An estimate of half the font size per byte, not a measured width: 6 bytes at size 24 put the
    // cursor at 72. A character of three bytes in UTF-8 counts as three.
    m_cursorPos.x = static_cast<float>(m_inputText.size()) * m_fontSize * 0.5f;
    m_cursorSprite->setPositionX(m_cursorPos.x);
}

void CursorTextField::registerTouch(bool on) {
    engine::TouchDispatcher* touches = engine::NodeEnvironment::get().touchDispatcher;
    if (!touches) return;
    if (on) {
        touches->addTargetedDelegate(this, m_touchPriority, false);
        setDelegate(this);
    } else {
        touches->removeDelegate(this);
    }
}

void CursorTextField::onEnter() {
    // Entering switches touch on whatever was set before, so a field that should ignore touches
    // has to be disabled after it has entered.
    TextFieldTTF::onEnter();
    registerTouch(true);
    m_uiTouchEnabled = true;
}

void CursorTextField::onExit() {
    TextFieldTTF::onExit();
    registerTouch(false);
}

void CursorTextField::setUITouchEnabled(bool on) {
    // An unchanged value returns early, which keeps the handler from being added twice.
    if (on == m_uiTouchEnabled) return;
    m_uiTouchEnabled = on;
    if (isRunning()) registerTouch(on);
}

bool CursorTextField::onTouchBegan(engine::Touch* touch) {
    m_touchStart = touch->getLocation();
    // Touches outside the field are claimed as well, because their end is what closes the
    // keyboard.
    return true;
}

void CursorTextField::onTouchEnded(engine::Touch* touch) {
    const engine::Vec2 end = touch->getLocation();
    // The difference is cut to whole units, so a finger that drifts by 0.9 still taps, while 1.0
    // on either axis makes it a drag that leaves the keyboard as it is.
    const int dx = static_cast<int>(end.x - m_touchStart.x);
    const int dy = static_cast<int>(end.y - m_touchStart.y);
    if (dx != 0 || dy != 0) {
        m_touchStart = engine::Vec2(-1.0f, -1.0f);
        return;
    }
    if (isInTextField(touch))
        openIME();
    else
        closeIME();
}

bool CursorTextField::onTextFieldAttachWithIME(engine::TextFieldTTF*) {
    // Text given through setText did not move the cursor, so it catches up when the keyboard
    // attaches.
    if (!m_inputText.empty()) placeCursor();
    return false;
}

bool CursorTextField::onTextFieldDetachWithIME(engine::TextFieldTTF*) {
    return false;
}

bool CursorTextField::onTextFieldInsertText(engine::TextFieldTTF*, const std::string& text) {
    m_inputText += text;
    setString(m_inputText);
    placeCursor();
    // True marks the text as handled: it has already been appended and shown above.
    return true;
}

bool CursorTextField::onTextFieldDeleteBackward(engine::TextFieldTTF*, size_t bytes) {
    // Sizes are unsigned, so deleting more bytes than there are must be caught before subtracting:
    // 5 bytes less 3 leaves 2, and 2 less 3 leaves an empty text.
    m_inputText.resize(m_inputText.size() > bytes ? m_inputText.size() - bytes : 0);
    setString(m_inputText);
    placeCursor();
    // Handled here: letting the field delete as well would take a second character off the text just set.
    return true;
}
