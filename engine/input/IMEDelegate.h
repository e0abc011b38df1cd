#pragma once

#include <string>

namespace engine {

// What takes text from the input method (the phone's keyboard, the window's text input, the host's
// scripted feed). At most one delegate is attached at a time; the attached one receives the inserted text
// and the backward deletions. The "can" questions let a delegate refuse to be attached or detached; the
// "did" hooks tell it that it was. Every hook does nothing by default, and both questions answer yes.
class IMEDelegate {
public:
    virtual ~IMEDelegate() = default;

    virtual bool canAttachWithIME() { return true; }
    virtual void didAttachWithIME() {}
    virtual bool canDetachWithIME() { return true; }
    virtual void didDetachWithIME() {}

    // Valid UTF-8, never empty.
    virtual void insertText(const std::string& /*text*/) {}
    virtual void deleteBackward() {}
    // The text the delegate holds (what a platform keyboard shows for editing).
    virtual std::string getContentText() { return std::string(); }
};

}  // namespace engine
