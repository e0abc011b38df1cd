#pragma once

#include <functional>

#include "engine/nodes/Node.h"

namespace engine::ui {

// A tappable item of a menu: a node with a rectangle (its content, in its parent's space) that a menu
// highlights (selected), lets go of (unselected) and activates (runs its callback). A disabled item
// ignores activation.
class MenuItem : public Node {
public:
    using Callback = std::function<void(MenuItem*)>;

    static MenuItem* create(const Callback& callback = nullptr);

    virtual void selected() { selected_ = true; }
    virtual void unselected() { selected_ = false; }
    virtual void activate();
    bool isSelected() const { return selected_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    void setCallback(const Callback& callback) { callback_ = callback; }
    // The content rectangle in the parent's space.
    Rect rect() const { return getBoundingBox(); }

private:
    Callback callback_;
    bool selected_ = false;
    bool enabled_ = true;
};

}  // namespace engine::ui
