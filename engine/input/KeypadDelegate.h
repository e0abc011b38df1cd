#pragma once

namespace engine {

// What hears keys. The phone's back and menu keys arrive as clicks (when pressed); every key, those two
// included, also arrives as a press and a release with its code (KeyCode.h). Every handler does nothing by
// default.
class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;

    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
    virtual void keyPressed(int /*keyCode*/) {}
    virtual void keyReleased(int /*keyCode*/) {}
};

}  // namespace engine
