#pragma once

#include <vector>

#include "engine/nodes/Layer.h"

namespace engine {
class Sprite;
class Touch;
namespace ui {
class MenuItem;
}
}  // namespace engine

// A grid of menu items in pages that the player flips by dragging (horizontally or vertically), with a
// row of page dots marking the current page. One touch at a time; a drag of more than a third of the page
// distance turns the page, a shorter one springs back; a tap without a move activates the item.
class CCSlidingGridMenu : public engine::Layer {
public:
    // Autoreleased; null when the layer cannot be made. A negative padding makes the page distance one grid.
    static CCSlidingGridMenu* create(const std::vector<engine::ui::MenuItem*>& items, int columns, int rows,
                                     const engine::Size& itemSize, const engine::Vec2& position, bool horizontal,
                                     float padding);
    ~CCSlidingGridMenu() override;

    void buildGrid(int columns, int rows, bool horizontal);
    engine::Vec2 getCurrentPagePosition(float offset) const;
    void moveToCurrentPage(bool animated);
    // Pages outside 0 to page count - 1 are clamped to it.
    void moveToPage(int page, bool animated);
    engine::ui::MenuItem* getItemForTouch(engine::Touch* touch) const;

    int getPageCount() const { return m_pageCount; }
    int getCurrentPage() const { return m_currentPage; }
    float getPageDistance() const { return m_pageDistance; }
    bool getShowIndicator() const { return m_showIndicator; }
    void setShowIndicator(bool show) { m_showIndicator = show; }
    float getIndicatorSize() const { return m_indicatorSize; }
    void setIndicatorSize(float size) { m_indicatorSize = size; }
    const engine::Vec2& getIndicatorPosition() const { return m_indicatorPosition; }
    void setIndicatorPosition(const engine::Vec2& position) { m_indicatorPosition = position; }
    engine::Sprite* getIndicatorSprite() const { return m_indicatorSprite; }
    void setIndicatorSprite(engine::Sprite* sprite);
    const engine::Color4B& getIndicatorColorNormal() const { return m_indicatorColorNormal; }
    void setIndicatorColorNormal(const engine::Color4B& color) { m_indicatorColorNormal = color; }
    const engine::Color4B& getIndicatorColorSelected() const { return m_indicatorColorSelected; }
    void setIndicatorColorSelected(const engine::Color4B& color) { m_indicatorColorSelected = color; }
    // The dots' centres (parent coordinates), one per page.
    std::vector<engine::Vec2> getIndicatorDots() const;

    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void visit(engine::DrawContext* context, const engine::AffineTransform& parentToWorld) override;

private:
    CCSlidingGridMenu() = default;
    void drawIndicator(engine::DrawContext* context, const engine::AffineTransform& parentToWorld);

    bool m_showIndicator = true;
    float m_indicatorSize = 12.0f;
    engine::Vec2 m_indicatorPosition;
    engine::Sprite* m_indicatorSprite = nullptr;  // retained
    engine::Color4B m_indicatorColorNormal{150, 150, 150, 255};
    engine::Color4B m_indicatorColorSelected{255, 255, 255, 255};
    bool m_touchInProgress = false;
    engine::ui::MenuItem* m_selectedItem = nullptr;  // not retained: one of the children
    engine::Size m_itemSize;
    engine::Vec2 m_menuPosition;
    engine::Vec2 m_touchStart;
    engine::Vec2 m_touchCurrent;
    int m_pageCount = 0;
    int m_currentPage = 0;
    bool m_horizontal = true;
    float m_pageDistance = 0.0f;
    bool m_moved = false;
    float m_moveDelta = 0.0f;
};
