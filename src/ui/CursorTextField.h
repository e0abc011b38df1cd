#pragma once

#include <string>

#include "engine/input/TouchDelegate.h"
#include "engine/label/TextFieldTTF.h"
#include "src/common/BlockAllocator.h"

namespace engine {
class Action;
class Sprite;
class Touch;
}  // namespace engine

// The one-line text input: a text field with a placeholder and a blinking bar cursor after the typed
// text, whose keyboard opens on a tap inside it and closes on a tap anywhere else that reaches it. It is
// its own text field delegate and a targeted touch handler (not swallowing) while it is in the running
// scene. The cursor sits at x = bytes of the text x font size x 0.5.
class CursorTextField : public engine::TextFieldTTF,
                        public engine::TextFieldDelegate,
                        public engine::TouchDelegate,
                        public BlockAllocator<CursorTextField, 20, 4> {
public:
    using BlockAllocator<CursorTextField, 20, 4>::operator new;
    using BlockAllocator<CursorTextField, 20, 4>::operator delete;

    // Autoreleased; null when the label cannot be made.
    static CursorTextField* textFieldWithPlaceHolder(const char* placeholder, const char* fontName, float fontSize,
                                                     const engine::Size& dimensions, engine::TextHAlignment alignment);
    ~CursorTextField() override;

    void initCursorSprite(int height);
    // (-w/2, -h/2, w, h) for the content size w x h.
    engine::Rect getRect() const;
    bool isInTextField(engine::Touch* touch) const;
    void openIME();
    void closeIME();
    const std::string& getText() const { return m_inputText; }
    // A null text counts as "". The cursor does not move.
    void setText(const char* text);
    // Takes effect at the next registration of the touch handler.
    void setDefaultTouchPriority(int priority) { m_touchPriority = priority; }
    void setUITouchEnabled(bool on) override;

    engine::Sprite* getCursorSprite() const { return m_cursorSprite; }
    const engine::Vec2& getTouchStart() const { return m_touchStart; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;

    bool onTextFieldAttachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldDetachWithIME(engine::TextFieldTTF* sender) override;
    bool onTextFieldInsertText(engine::TextFieldTTF* sender, const std::string& text) override;
    bool onTextFieldDeleteBackward(engine::TextFieldTTF* sender, size_t bytes) override;

private:
    CursorTextField() = default;
    void placeCursor();
    void registerTouch(bool on);

    engine::Vec2 m_touchStart;
    engine::Sprite* m_cursorSprite = nullptr;  // child
    engine::Action* m_cursorAction = nullptr;  // retained
    engine::Vec2 m_cursorPos;
    std::string m_inputText;
    int m_touchPriority = 0;
    bool m_uiTouchEnabled = false;
    float m_fontSize = 0.0f;
};
