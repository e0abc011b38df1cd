/*
 * Keeps a set of registered delegates and at most one attached delegate, which receives text and
 * deletions. Attaching and detaching first ask the delegates involved, then change attached_, and
 * only then call the hooks, because a hook may call back in and change the attachment again.
 * Inserted text passes a UTF-8 check before it is delivered.
 */
#include "engine/input/IMEDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

void IMEDispatcher::addDelegate(IMEDelegate* delegate) {
    if (!delegate || isDelegate(delegate)) return;
    delegates_.push_back(delegate);
}

void IMEDispatcher::removeDelegate(IMEDelegate* delegate) {
    auto found = std::find(delegates_.begin(), delegates_.end(), delegate);
    if (found == delegates_.end()) return;
    delegates_.erase(found);
    if (attached_ == delegate) {
        // Cleared before the hook runs, so the hook already sees this delegate as neither
        // registered nor attached.
        attached_ = nullptr;
        delegate->didDetachWithIME();
        keyboardChanged(false);
    }
}

bool IMEDispatcher::isDelegate(IMEDelegate* delegate) const {
    return std::find(delegates_.begin(), delegates_.end(), delegate) != delegates_.end();
}

bool IMEDispatcher::attachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || !isDelegate(delegate)) return false;
    if (attached_ == delegate) return true;
    IMEDelegate* previous = attached_;
    if (previous && !previous->canDetachWithIME()) return false;
    // Both questions come before any change, so a refusal from either side leaves the previous
    // delegate attached.
    if (!delegate->canAttachWithIME()) return false;
    attached_ = delegate;
    if (previous) previous->didDetachWithIME();
    // The old delegate's hook may have changed things; only a delegate still attached hears it was.
    if (attached_ != delegate) return false;
    delegate->didAttachWithIME();
    // When one delegate replaces another the keyboard is already up, so the handler is not called.
    if (!previous) keyboardChanged(true);
    // Read again because didAttachWithIME or the keyboard handler may have detached the delegate.
    return attached_ == delegate;
}

bool IMEDispatcher::detachDelegateWithIME(IMEDelegate* delegate) {
    if (!delegate || attached_ != delegate) return false;
    if (!delegate->canDetachWithIME()) return false;
    attached_ = nullptr;
    delegate->didDetachWithIME();
    // The hook may have attached another delegate, and then the keyboard stays shown.
    if (!attached_) keyboardChanged(false);
    return true;
}

void IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (!attached_ || text.empty()) return;
    if (!isValidUtf8(text)) {
        log("IMEDispatcher: inserted text of %zu bytes is not valid UTF-8; dropped", text.size());
        return;
    }
    attached_->insertText(text);
}

void IMEDispatcher::dispatchDeleteBackward() {
    if (attached_) attached_->deleteBackward();
}

std::string IMEDispatcher::getContentText() const {
    return attached_ ? attached_->getContentText() : std::string();
}

void IMEDispatcher::keyboardChanged(bool shown) {
    if (keyboardHandler_) keyboardHandler_(shown);
}

bool IMEDispatcher::isValidUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const unsigned char lead = bytes[i];
        size_t length = 0;
        unsigned int value = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            value = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            value = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            value = lead & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text is refused here, which also keeps the loop
        // below within the buffer.
        if (size - i < length) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC.
            value = (value << 6) | (bytes[i + k] & 0x3F);
        }
        // Indexed by sequence length: the smallest value that needs that many bytes. C0 80 decodes
        // to 0, below 0x80, so it is refused as overlong.
        static const unsigned int kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

}  // namespace engine
