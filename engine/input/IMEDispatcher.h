#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/IMEDelegate.h"

namespace engine {

// Routes the input method to the one attached delegate.
//
// Delegates are registered (addDelegate) while they may take text; attaching asks the one attached now
// whether it lets go and the new one whether it accepts, then tells the old one it was detached and the
// new one it was attached. The keyboard is "shown" while a delegate is attached; the keyboard handler,
// when one is set (the window starts and stops its text input with it), hears every change.
//
// Text arrives as UTF-8 (dispatchInsertText); text that is not valid UTF-8 is logged and dropped, so a
// delegate only ever sees whole characters. Removing the attached delegate detaches it (its didDetach hook
// is called). A delegate may attach, detach or remove itself from inside its hooks. Main thread only.
class IMEDispatcher : public Ref {
public:
    IMEDispatcher() = default;

    void addDelegate(IMEDelegate* delegate);
    void removeDelegate(IMEDelegate* delegate);
    bool isDelegate(IMEDelegate* delegate) const;

    // True when the delegate is attached afterwards (a registered delegate that is attached already
    // answers true at once).
    bool attachDelegateWithIME(IMEDelegate* delegate);
    // True when the delegate was the attached one and let go.
    bool detachDelegateWithIME(IMEDelegate* delegate);
    IMEDelegate* getAttachedDelegate() const { return attached_; }
    bool isKeyboardShown() const { return attached_ != nullptr; }

    // To the attached delegate; nothing when none is attached, the text is empty or not valid UTF-8.
    void dispatchInsertText(const std::string& text);
    void dispatchDeleteBackward();
    // The attached delegate's text, empty without one.
    std::string getContentText() const;

    void setKeyboardHandler(std::function<void(bool shown)> handler) { keyboardHandler_ = std::move(handler); }

    // Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
    static bool isValidUtf8(const std::string& text);

private:
    void keyboardChanged(bool shown);

    std::vector<IMEDelegate*> delegates_;  // not owned: a delegate removes itself before it goes
    IMEDelegate* attached_ = nullptr;
    std::function<void(bool)> keyboardHandler_;
};

}  // namespace engine
