#pragma once

#include <functional>
#include <string>

#include "engine/nodes/Node.h"

namespace engine {
class Touch;
}

namespace engine::ui {

enum class TouchEventType { Began = 0, Moved = 1, Ended = 2, Canceled = 3 };

// The base of every widget: a node with a size (or, when it ignores the size, the size of its content), an
// action tag for the layouts' key-frame animations, touch enabling, an enabled state (a disabled widget
// shows its disabled look and takes no touches) and a pressed state. The UI layer (UILayer) delivers
// touches: a touch goes to the deepest visible, enabled, touch-enabled widget whose area, and the area of
// every clipping container above it, holds the touch. The widget's listener hears began, moved, ended (the
// finger lifted inside) and canceled (lifted outside, or taken over by a scroll view above it).
class Widget : public Node {
public:
    using TouchListener = std::function<void(Widget* sender, TouchEventType type)>;

    ENGINE_CREATE_FUNC(Widget)

    // The kind, as layout files name it ("Button", "Panel", ...).
    virtual std::string getDescription() const { return "Widget"; }

    // Widgets that contain others (panels and what is built on them).
    virtual bool isContainer() const { return false; }
    // Whether the container's area limits what its children show and take.
    virtual bool isClippingEnabled() const { return false; }

    void setSize(const Size& size);
    const Size& getSize() const { return size_; }
    // True: the widget takes the size of its content; false: it keeps the size given.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return ignoreSize_; }

    void setActionTag(int tag) { actionTag_ = tag; }
    int getActionTag() const { return actionTag_; }

    void setTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    bool isPressed() const { return pressed_; }
    virtual void setFlipX(bool flip) { flipX_ = flip; }
    virtual void setFlipY(bool flip) { flipY_ = flip; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }

    void addTouchEventListener(TouchListener listener) { listener_ = std::move(listener); }

    // Whether the point (drawing coordinates) lies in the widget's area.
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Whether every clipping container above the widget holds the point.
    bool clippingParentAreaContainPoint(const Vec2& worldPoint) const;
    // The widget parent (null at the root or under a plain node).
    Widget* getWidgetParent() const;

    // Touch handling, called by the UI layer for the widget that holds the touch.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);
    // A scroll view above answers whether it takes the touch over from the descendant that holds it (the
    // layer then cancels the descendant's touch and hands the rest to the scroll view).
    virtual bool wantsTouchFrom(Widget* /*holder*/, Touch* /*touch*/) { return false; }

protected:
    // The size changed, or the pressed or enabled state: subclasses lay out their parts again.
    virtual void onSizeChanged() {}
    virtual void onPressStateChanged() {}
    // The content's size, for widgets that ignore the given size.
    virtual Size getContentNaturalSize() const { return size_; }
    // The content changed (a new picture or text): a widget that ignores its size takes the content's.
    void contentChanged();
    void setPressed(bool pressed);
    void notifyTouch(TouchEventType type);

private:
    Size size_;
    bool ignoreSize_ = false;
    int actionTag_ = 0;
    bool touchEnabled_ = false;
    bool enabled_ = true;
    bool pressed_ = false;
    bool flipX_ = false;
    bool flipY_ = false;
    TouchListener listener_;
};

}  // namespace engine::ui
