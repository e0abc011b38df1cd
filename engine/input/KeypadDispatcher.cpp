/*
 * Turns one key event into handler calls on the registered delegates: a code in range is walked
 * through the delegate list, and one out of range is logged and dropped.
 */
#include "engine/input/KeypadDispatcher.h"

#include "engine/base/Log.h"
#include "engine/input/KeyCode.h"

namespace engine {

void KeypadDispatcher::addDelegate(KeypadDelegate* delegate) {
    delegates_.add(delegate, 0, NoState());
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* delegate) {
    delegates_.remove(delegate);
}

void KeypadDispatcher::dispatchKey(int keyCode, bool pressed) {
    if (keyCode < 1 || keyCode > kKeyCodeMax) {
        log("KeypadDispatcher: key code %d ignored", keyCode);
        return;
    }
    // A handler may drop the last outside reference; this one keeps delegates_ alive until the
    // walk returns.
    retain();
    delegates_.walk([keyCode, pressed](DelegateList<KeypadDelegate, NoState>::Entry& entry) {
        if (pressed) {
            // Back and menu click before their press is delivered.
            if (keyCode == kKeyBack) entry.delegate->keyBackClicked();
            if (keyCode == kKeyMenu) entry.delegate->keyMenuClicked();
            entry.delegate->keyPressed(keyCode);
        } else {
            entry.delegate->keyReleased(keyCode);
        }
        return false;
    });
    release();
}

}  // namespace engine
