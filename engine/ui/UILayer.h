#pragma once

#include "engine/nodes/Layer.h"

namespace engine::ui {

class Widget;

// The layer that widget trees live on: it takes touches one by one and hands each to the deepest visible,
// enabled, touch-enabled widget under it (later and higher-z children first, as they are drawn on top),
// honouring clipping containers. While the touch moves, a scroll view above the holder may take it over
// (Widget::wantsTouchFrom): the holder's touch is cancelled and the rest goes to the scroll view. Only
// widget trees added with addWidget are searched.
class UILayer : public Layer {
public:
    ENGINE_CREATE_FUNC(UILayer)

    bool init() override;
    ~UILayer() override;

    void addWidget(Widget* widget);
    void removeWidget(Widget* widget);
    // The widget a touch beginning at the point would go to (null for none).
    Widget* findTouchTarget(const Vec2& worldPoint) const;

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    void setHolder(Widget* widget);

    Node* root_ = nullptr;      // child holding the widget trees
    Widget* holder_ = nullptr;  // retained while it holds the touch
    Touch* touch_ = nullptr;    // the touch being handled (compared only)
};

}  // namespace engine::ui
