#pragma once

#include "engine/ui/Layout.h"

namespace engine::ui {

enum class ScrollViewDir { None = 0, Vertical = 1, Horizontal = 2, Both = 3 };

// A container whose children sit in an inner container larger than the view, dragged by the finger along
// the allowed directions and kept inside the view's edges. A touch that begins on a child and then moves
// more than kTouchSlop along an allowed direction is taken over: the child's touch is cancelled and the view
// scrolls. Scroll views always clip hits to their area.
class ScrollView : public Layout {
public:
    ENGINE_CREATE_FUNC(ScrollView)

    static constexpr float kTouchSlop = 7.0f;

    bool init() override;
    std::string getDescription() const override { return "ScrollView"; }
    bool isClippingEnabled() const override { return true; }

    void setDirection(ScrollViewDir direction) { direction_ = direction; }
    ScrollViewDir getDirection() const { return direction_; }
    void setInnerContainerSize(const Size& size);
    Layout* getInnerContainer() const { return inner_; }
    // Moves the inner container's corner to the offset (kept inside the edges).
    void setInnerContainerOffset(const Vec2& offset);

    void addChild(Node* child) override;
    void addChild(Node* child, int zOrder) override;
    void addChild(Node* child, int zOrder, int tag) override;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    bool wantsTouchFrom(Widget* holder, Touch* touch) override;

protected:
    void onSizeChanged() override;
    // How far past the edges the inner container may be dragged (drag panels with bounce).
    virtual float overshoot() const { return 0.0f; }
    // The drag ended: the inner container goes back inside the edges.
    virtual void dragEnded();
    Vec2 clampOffset(const Vec2& offset, float slack) const;

    Layout* inner_ = nullptr;  // child
    ScrollViewDir direction_ = ScrollViewDir::Vertical;
};

}  // namespace engine::ui
