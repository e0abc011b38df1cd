#pragma once

#include <functional>

#include "engine/input/IMEDelegate.h"
#include "engine/ui/Widget.h"

namespace engine {
class LabelTTF;
}

namespace engine::ui {

enum class TextFieldEvent { Attach, Detach, InsertText, DeleteBackward };

// A one-line text input: a tap attaches it to the input method (the director's IME dispatcher), typed
// text is appended, up to the maximum length in characters when one is set, and shown masked by the
// password text when that is on; the placeholder shows while the text is empty.
class TextField : public Widget, public IMEDelegate {
public:
    ENGINE_CREATE_FUNC(TextField)

    ~TextField() override;
    bool init() override;
    std::string getDescription() const override { return "TextField"; }

    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    void setText(const std::string& text);
    const std::string& getStringValue() const { return text_; }
    void setFontSize(int size);
    void setFontName(const std::string& name);
    void setTouchSize(const Size& size) { touchSize_ = size; }
    const Size& getTouchSize() const { return touchSize_; }
    void setMaxLengthEnabled(bool enabled) { maxLengthEnabled_ = enabled; }
    bool isMaxLengthEnabled() const { return maxLengthEnabled_; }
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    void setPasswordEnabled(bool enabled);
    bool isPasswordEnabled() const { return passwordEnabled_; }
    void setPasswordStyleText(const std::string& text);
    // What the label shows: the text, its mask, or the placeholder.
    const std::string& getShownText() const;
    void addEventListener(std::function<void(TextField*, TextFieldEvent)> listener) { eventListener_ = listener; }

    bool attachWithIME();
    bool detachWithIME();

    bool hitTest(const Vec2& worldPoint) const override;
    void onTouchEnded(Touch* touch) override;
    void onExit() override;

    // The input method.
    void didAttachWithIME() override;
    void didDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::string getContentText() override { return text_; }

protected:
    Size getContentNaturalSize() const override;
    void onSizeChanged() override;

private:
    void refresh();
    void notifyEvent(TextFieldEvent event);

    LabelTTF* label_ = nullptr;  // child
    std::string placeHolder_;
    std::string text_;
    Size touchSize_;
    bool maxLengthEnabled_ = false;
    int maxLength_ = 0;
    bool passwordEnabled_ = false;
    std::string passwordStyle_ = "*";
    std::function<void(TextField*, TextFieldEvent)> eventListener_;
};

}  // namespace engine::ui
