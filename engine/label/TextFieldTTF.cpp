/*
 * Feeds text from the input method into a label. insertText and deleteBackward first ask the
 * delegate, then edit inputText_ through setString, which shows either that text or the
 * placeholder. The dispatcher knows the field from attachWithIME until onExit or the destructor
 * removes it.
 */
#include "engine/label/TextFieldTTF.h"

#include "engine/input/IMEDispatcher.h"
#include "engine/nodes/NodeEnvironment.h"

namespace engine {

namespace {

// Looked up anew for each call and possibly null, so callers test the result.
IMEDispatcher* ime() {
    return NodeEnvironment::get().imeDispatcher;
}

// The byte length of the text's last UTF-8 character.
size_t lastCharacterBytes(const std::string& text) {
    // Walks back over continuation bytes (10xxxxxx) to the lead byte. For the bytes 61 C3 A9, A9
    // is passed over and C3 stops the walk at index 1, giving 3 - 1 = 2. If no lead byte is found,
    // the whole text counts as one character.
    size_t i = text.size();
    while (i > 0) {
        --i;
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return text.size() - i;
    }
    return text.size();
}

}  // namespace

TextFieldTTF* TextFieldTTF::textFieldWithPlaceHolder(const char* placeholder, const Size& dimensions,
                                                     TextHAlignment alignment, const std::string& fontName,
                                                     float fontSize) {
    auto* field = new TextFieldTTF();
    if (!field->initWithString("", fontName, fontSize, dimensions, alignment)) {
        field->release();
        return nullptr;
    }
    field->autorelease();
    if (placeholder) field->setPlaceHolder(placeholder);
    return field;
}

TextFieldTTF::~TextFieldTTF() {
    // Repeated here for a field destroyed without onExit, which would leave the dispatcher holding
    // a dangling pointer.
    if (IMEDispatcher* dispatcher = ime()) dispatcher->removeDelegate(this);
}

void TextFieldTTF::setString(const std::string& text) {
    inputText_ = text;
    LabelTTF::setString(inputText_.empty() ? placeHolder_ : inputText_);
}

void TextFieldTTF::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    if (inputText_.empty()) LabelTTF::setString(placeHolder_);
}

bool TextFieldTTF::attachWithIME() {
    IMEDispatcher* dispatcher = ime();
    if (!dispatcher) return false;
    // The field is registered before it asks to be attached, and a refusal does not undo the
    // registration.
    dispatcher->addDelegate(this);
    return dispatcher->attachDelegateWithIME(this);
}

bool TextFieldTTF::detachWithIME() {
    IMEDispatcher* dispatcher = ime();
    return dispatcher && dispatcher->detachDelegateWithIME(this);
}

void TextFieldTTF::onExit() {
    if (IMEDispatcher* dispatcher = ime()) dispatcher->removeDelegate(this);
    LabelTTF::onExit();
}

bool TextFieldTTF::canAttachWithIME() {
    return !(delegate_ && delegate_->onTextFieldAttachWithIME(this));
}

bool TextFieldTTF::canDetachWithIME() {
    return !(delegate_ && delegate_->onTextFieldDetachWithIME(this));
}

void TextFieldTTF::insertText(const std::string& text) {
    if (delegate_ && delegate_->onTextFieldInsertText(this, text)) return;
    setString(inputText_ + text);
}

void TextFieldTTF::deleteBackward() {
    // Returns before the hook, so a delegate is not asked about a deletion of 0 bytes.
    if (inputText_.empty()) return;
    const size_t bytes = lastCharacterBytes(inputText_);
    if (delegate_ && delegate_->onTextFieldDeleteBackward(this, bytes)) return;
    setString(inputText_.substr(0, inputText_.size() - bytes));
}

}  // namespace engine
