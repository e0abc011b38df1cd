#pragma once

#include "engine/base/Ref.h"
#include "engine/input/DelegateList.h"
#include "engine/input/KeypadDelegate.h"

namespace engine {

// Delivers keys to every registered delegate, the latest registered first (DelegateList with one
// priority). Changes made from inside a handler take effect after the key has been delivered.
class KeypadDispatcher : public Ref {
public:
    KeypadDispatcher() = default;

    void addDelegate(KeypadDelegate* delegate);
    void removeDelegate(KeypadDelegate* delegate);
    bool isDelegate(KeypadDelegate* delegate) { return delegates_.contains(delegate); }

    // A key went down (pressed) or up. Pressing kKeyBack or kKeyMenu also clicks it. Codes outside
    // 1 to kKeyCodeMax are logged and ignored.
    void dispatchKey(int keyCode, bool pressed);

private:
    struct NoState {};
    DelegateList<KeypadDelegate, NoState> delegates_;
};

}  // namespace engine
