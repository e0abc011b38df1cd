/*
 * Keeps the real text apart from what is displayed: refresh derives the label from text_, the
 * placeholder and the password settings. A tap that ends inside the touch area calls
 * attachWithIME; input then arrives through insertText and deleteBackward, and the did callbacks
 * report attachment. Those four pass events to the listener, while setText changes the text
 * without one.
 */
#include "engine/ui/TextField.h"

#include "engine/input/IMEDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/label/LabelTTF.h"
#include "engine/nodes/NodeEnvironment.h"
#include "engine/ui/Label.h"
#include "engine/ui/Utf8Text.h"

namespace engine::ui {

namespace {
IMEDispatcher* ime() {
    return NodeEnvironment::get().imeDispatcher;
}
}  // namespace

TextField::~TextField() {
    // The dispatcher was given this pointer by attachWithIME and must not keep it past the field's
    // life.
    if (IMEDispatcher* dispatcher = ime()) dispatcher->removeDelegate(this);
}

bool TextField::init() {
    if (!Widget::init()) return false;
    label_ = LabelTTF::create("", "", Label::kDefaultFontSize);
    if (!label_) return false;
    label_->setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(label_, -1);
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void TextField::setPlaceHolder(const std::string& text) {
    placeHolder_ = text;
    refresh();
}

void TextField::setText(const std::string& text) {
    // Counted in characters, and a limit of zero or less leaves nothing. The limit is applied only
    // here and in insertText, so switching it on later does not shorten the present text.
    text_ = maxLengthEnabled_ ? utf8Prefix(text, static_cast<size_t>(maxLength_ > 0 ? maxLength_ : 0)) : text;
    refresh();
}

void TextField::setFontSize(int size) {
    label_->setFontSize(static_cast<float>(size));
    refresh();
}

void TextField::setFontName(const std::string& name) {
    label_->setFontName(name);
    refresh();
}

void TextField::setPasswordEnabled(bool enabled) {
    passwordEnabled_ = enabled;
    refresh();
}

// An empty text falls back to an asterisk, so a password is not shown as blank.
void TextField::setPasswordStyleText(const std::string& text) {
    // One character masks each typed one.
    passwordStyle_ = text.empty() ? std::string("*") : utf8Prefix(text, 1);
    refresh();
}

const std::string& TextField::getShownText() const {
    return label_->getString();
}

bool TextField::attachWithIME() {
    IMEDispatcher* dispatcher = ime();
    if (!dispatcher) return false;
    // Registered on each attach because onExit removes the field.
    dispatcher->addDelegate(this);
    return dispatcher->attachDelegateWithIME(this);
}

bool TextField::detachWithIME() {
    IMEDispatcher* dispatcher = ime();
    return dispatcher && dispatcher->detachDelegateWithIME(this);
}

bool TextField::hitTest(const Vec2& worldPoint) const {
    if (touchSize_.width <= 0 || touchSize_.height <= 0) return Widget::hitTest(worldPoint);
    // The touch area is centred on the field.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    // A 100 by 20 field with a 140 by 60 touch size starts at (-20, -20) and takes local x up to,
    // but not including, 120.
    const float x0 = (size.width - touchSize_.width) * 0.5f, y0 = (size.height - touchSize_.height) * 0.5f;
    return local.x >= x0 && local.y >= y0 && local.x < x0 + touchSize_.width && local.y < y0 + touchSize_.height;
}

void TextField::onTouchEnded(Touch* touch) {
    // Tested before the base handling, so nothing run there can change the answer.
    const bool inside = hitTest(touch->getLocation());
    Widget::onTouchEnded(touch);
    if (inside) attachWithIME();
}

void TextField::onExit() {
    if (IMEDispatcher* dispatcher = ime()) dispatcher->removeDelegate(this);
    Widget::onExit();
}

void TextField::didAttachWithIME() {
    notifyEvent(TextFieldEvent::Attach);
}

void TextField::didDetachWithIME() {
    notifyEvent(TextFieldEvent::Detach);
}

void TextField::insertText(const std::string& text) {
    // A line field: the return key ends the input.
    const size_t newline = text.find('\n');
    // Only the part before the first newline is kept, or all of it when there is none.
    std::string added = text.substr(0, newline);
    if (maxLengthEnabled_) {
        const size_t have = utf8CharacterCount(text_);
        const size_t limit = maxLength_ > 0 ? static_cast<size_t>(maxLength_) : 0;
        // With a limit of 5, a field holding "abc" takes only "de" of "defg". The comparison comes
        // first because the text may already exceed the limit, and the unsigned subtraction would
        // wrap.
        added = have >= limit ? std::string() : utf8Prefix(added, limit - have);
    }
    if (!added.empty()) {
        text_ += added;
        refresh();
        notifyEvent(TextFieldEvent::InsertText);
    }
    if (newline != std::string::npos) detachWithIME();
}

void TextField::deleteBackward() {
    if (text_.empty()) return;
    // Cuts a whole UTF-8 character, which may be several bytes, so no broken sequence stays
    // behind.
    text_.resize(text_.size() - utf8LastCharacterBytes(text_));
    refresh();
    notifyEvent(TextFieldEvent::DeleteBackward);
}

Size TextField::getContentNaturalSize() const {
    return label_->getContentSize();
}

void TextField::onSizeChanged() {
    label_->setPosition(getContentSize().width * 0.5f, getContentSize().height * 0.5f);
}

void TextField::refresh() {
    if (text_.empty()) {
        label_->setString(placeHolder_);
    } else if (passwordEnabled_) {
        std::string masked;
        // One mask per character, not per byte.
        for (size_t i = utf8CharacterCount(text_); i > 0; --i) masked += passwordStyle_;
        label_->setString(masked);
    } else {
        label_->setString(text_);
    }
    contentChanged();
    // Called directly so that the label is centred again even when the new content leaves the
    // field's size as it was.
    onSizeChanged();
}

void TextField::notifyEvent(TextFieldEvent event) {
    if (eventListener_) eventListener_(this, event);
}

}  // namespace engine::ui
