#pragma once

#include <string>

#include "engine/input/IMEDelegate.h"
#include "engine/label/LabelTTF.h"

namespace engine {

class TextFieldTTF;

// Hooks a text field's owner gets before the field acts: answering true from a hook stops the field's own
// step (attaching, detaching, inserting, deleting).
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextFieldTTF*) { return false; }
    virtual bool onTextFieldDetachWithIME(TextFieldTTF*) { return false; }
    virtual bool onTextFieldInsertText(TextFieldTTF*, const std::string&) { return false; }
    // `bytes` is the length of the one UTF-8 character about to go.
    virtual bool onTextFieldDeleteBackward(TextFieldTTF*, size_t /*bytes*/) { return false; }
};

// A TrueType label that takes text from the input method (the director's IME dispatcher): it keeps the
// entered string and shows the placeholder while that string is empty.
class TextFieldTTF : public LabelTTF, public IMEDelegate {
public:
    // Autoreleased; null when the label cannot be made. A null placeholder sets none.
    static TextFieldTTF* textFieldWithPlaceHolder(const char* placeholder, const Size& dimensions,
                                                  TextHAlignment alignment, const std::string& fontName,
                                                  float fontSize);
    ~TextFieldTTF() override;

    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }
    TextFieldDelegate* getDelegate() const { return delegate_; }
    // The entered string (what is shown, unless it is empty and the placeholder shows).
    void setString(const std::string& text);
    const std::string& getString() const { return inputText_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeHolder_; }
    // What the label draws now.
    const std::string& getShownString() const { return LabelTTF::getString(); }

    // Registers with the input method and asks to be attached; false when refused or without a director.
    virtual bool attachWithIME();
    virtual bool detachWithIME();
    // The user interface's touch switch: nothing here; fields that take touches override it.
    virtual void setUITouchEnabled(bool) {}

    void onExit() override;

    bool canAttachWithIME() override;
    bool canDetachWithIME() override;
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    std::string getContentText() override { return inputText_; }

protected:
    TextFieldTTF() = default;

private:
    TextFieldDelegate* delegate_ = nullptr;
    std::string inputText_;
    std::string placeHolder_;
};

}  // namespace engine
