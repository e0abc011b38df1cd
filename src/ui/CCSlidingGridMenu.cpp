/*
 * Lays menu items out in pages on one layer and slides the whole layer, so turning a page means
 * moving the menu, not its items. Creation fixes the page distance, then places the children and
 * counts the pages. Touches pass through began, moved and ended or cancelled; they share the
 * pressed item, the drag distance and the current page, from which each resting position is worked
 * out afresh. The page dots are drawn after the layer in the parent's coordinates, so they stay
 * still while the grid slides.
 */
#include "src/ui/CCSlidingGridMenu.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/IntervalActions.h"
#include "engine/input/Touch.h"
#include "engine/nodes/DrawContext.h"
#include "engine/nodes/NodeEnvironment.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/MenuItem.h"

namespace {
// The tag of the page move, so a new move or a drag replaces it.
constexpr int kPageMoveTag = 0x51D6;
}  // namespace

// The children, item size and page distance must be in place before buildGrid runs, because it
// reads all three.
CCSlidingGridMenu* CCSlidingGridMenu::create(const std::vector<engine::ui::MenuItem*>& items, int columns, int rows,
                                             const engine::Size& itemSize, const engine::Vec2& position,
                                             bool horizontal, float padding) {
    auto* menu = new CCSlidingGridMenu();
    if (!menu->init()) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    menu->setTouchMode(TouchMode::OneByOne);
    menu->setTouchEnabled(true);
    for (engine::ui::MenuItem* item : items) {
        // Null entries are skipped and leave no gap: the next item takes the cell.
        if (item) menu->addChild(item);
    }
    menu->m_itemSize = itemSize;
    menu->m_menuPosition = position;
    menu->m_horizontal = horizontal;
    const engine::Size window = engine::NodeEnvironment::get().getWinSize();
    const float extent = horizontal ? window.width : window.height;
    const float grid = horizontal ? columns * itemSize.width : rows * itemSize.height;
    // A negative padding is replaced by the space the grid leaves free, so the subtraction below
    // gives back the grid's own extent. With a window 960 wide and 4 columns of 100, padding
    // becomes 560 and the distance 400; a given padding of 100 would make it 860.
    if (padding < 0) padding = extent - grid;
    menu->m_pageDistance = extent - padding;
    menu->setPosition(position);
    menu->buildGrid(columns, rows, horizontal);
    // The dots sit 24 units below the lower edge of a page, since the grid is centred on the menu
    // position.
    menu->m_indicatorPosition = engine::Vec2(position.x, position.y - rows * itemSize.height * 0.5f - 24.0f);
    return menu;
}

CCSlidingGridMenu::~CCSlidingGridMenu() {
    engine::safeRelease(m_indicatorSprite);
}

// Fills each page row by row from the top left, in child order. The direction passed in only
// places the pages; dragging and page positions follow m_horizontal, so both have to agree.
void CCSlidingGridMenu::buildGrid(int columns, int rows, bool horizontal) {
    m_pageCount = 0;
    if (columns <= 0 || rows <= 0) return;
    const float w = m_itemSize.width, h = m_itemSize.height;
    // Centre of the first cell, chosen so that a page is centred on the layer's origin: 4 columns
    // of width 100 start at -150 and end at 150.
    const engine::Vec2 origin(-w * (columns - 1) * 0.5f, (rows - 1) * h * 0.5f);
    int column = 0, row = 0;
    for (engine::Node* child : getChildren()) {
        // While the loop runs, m_pageCount is the index of the page being filled, because it grows
        // only when a page is full.
        const float page = static_cast<float>(m_pageCount) * m_pageDistance;
        if (horizontal)
            child->setPosition(origin.x + column * w + page, origin.y - row * h);
        else
            child->setPosition(origin.x + column * w, origin.y - row * h - page);
        if (++column == columns) {
            column = 0;
            if (++row == rows) {
                row = 0;
                ++m_pageCount;
            }
        }
    }
    // A last page that is only partly filled was not counted in the loop. Ten items on 4 x 2 pages
    // give one full page, and 10 > 8 adds the second.
    if (static_cast<long>(getChildrenCount()) > static_cast<long>(columns) * rows * m_pageCount) ++m_pageCount;
}

// Horizontal pages lie to the right, so the layer moves left to show them; vertical pages lie
// below, so it moves up. With a distance of 400, page 2 puts a horizontal menu 800 left of its
// base position. The offset is the drag added on top.
engine::Vec2 CCSlidingGridMenu::getCurrentPagePosition(float offset) const {
    const float page = static_cast<float>(m_currentPage) * m_pageDistance;
    if (m_horizontal) return engine::Vec2(m_menuPosition.x - page + offset, m_menuPosition.y);
    return engine::Vec2(m_menuPosition.x, m_menuPosition.y + page + offset);
}

void CCSlidingGridMenu::moveToCurrentPage(bool animated) {
    const engine::Vec2 target = getCurrentPagePosition(0.0f);
    // An earlier move still running would go on changing the position against the new target, also
    // when the jump is not animated.
    stopActionByTag(kPageMoveTag);
    if (!animated) {
        setPosition(target);
        return;
    }
    engine::Action* move = engine::MoveTo::create(0.3f, target);
    move->setTag(kPageMoveTag);
    runAction(move);
}

void CCSlidingGridMenu::moveToPage(int page, bool animated) {
    // Pages past either end would move the grid off its items: keep to the pages there are.
    page = std::clamp(page, 0, std::max(m_pageCount - 1, 0));
    if (page == m_currentPage) return;
    m_currentPage = page;
    moveToCurrentPage(animated);
}

// Tests the touch in each item's own space, so the layer's current slide is taken into account.
// Edges count as inside, and where items overlap the first child wins.
engine::ui::MenuItem* CCSlidingGridMenu::getItemForTouch(engine::Touch* touch) const {
    const engine::Vec2 at = touch->getLocation();
    for (engine::Node* child : getChildren()) {
        auto* item = dynamic_cast<engine::ui::MenuItem*>(child);
        if (!item) continue;
        const engine::Vec2 local = item->convertToNodeSpace(at);
        const engine::Size& size = item->getContentSize();
        if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return item;
    }
    return nullptr;
}

void CCSlidingGridMenu::setIndicatorSprite(engine::Sprite* sprite) {
    if (sprite == m_indicatorSprite) return;
    engine::assignRetained(m_indicatorSprite, sprite);
    const float width = sprite ? sprite->getContentSize().width : 0.0f;
    // Scales the sprite to the dot size by its width: 24 wide at size 12 gives 0.5. A width of
    // zero is left alone to avoid dividing by it.
    if (sprite && width > 0) sprite->setScale(m_indicatorSize / width);
}

std::vector<engine::Vec2> CCSlidingGridMenu::getIndicatorDots() const {
    std::vector<engine::Vec2> dots;
    for (int i = 0; i < m_pageCount; ++i) {
        // Dots are two sizes apart and centred on the indicator position: three pages at size 12
        // give x offsets of -24, 0 and 24.
        dots.emplace_back(2.0f * m_indicatorSize * (i - (m_pageCount - 1) * 0.5f) + m_indicatorPosition.x,
                          m_indicatorPosition.y);
    }
    return dots;
}

bool CCSlidingGridMenu::onTouchBegan(engine::Touch* touch) {
    // A second finger is refused until the first ends or is cancelled, since both would share the
    // same start point and item.
    if (m_touchInProgress) return false;
    m_touchStart = touch->getLocation();
    m_selectedItem = getItemForTouch(touch);
    if (m_selectedItem) m_selectedItem->selected();
    m_touchInProgress = true;
    return true;
}

void CCSlidingGridMenu::onTouchMoved(engine::Touch* touch) {
    m_touchCurrent = touch->getLocation();
    // Measured from where the touch began, not from the last event, so setting the position from
    // the page's base adds up no error.
    m_moveDelta = m_horizontal ? m_touchCurrent.x - m_touchStart.x : m_touchCurrent.y - m_touchStart.y;
    stopActionByTag(kPageMoveTag);
    setPosition(getCurrentPagePosition(m_moveDelta));
    // Even a tiny move counts as a drag, and the item under the finger is then not activated.
    m_moved = true;
}

void CCSlidingGridMenu::onTouchEnded(engine::Touch*) {
    if (m_moved) {
        m_moved = false;
        if (m_selectedItem) m_selectedItem->unselected();
        const int dragged = static_cast<int>(m_moveDelta);
        // With a distance of 400 the limit is about 132, so a drag of 150 turns the page and one
        // of 100 does not. However long the drag, it turns one page at most.
        if (m_pageCount > 1 && std::abs(dragged) > m_pageDistance * 0.33f) {
            const bool forward = m_horizontal ? m_moveDelta < 0 : m_moveDelta > 0;
            if (forward && m_currentPage < m_pageCount - 1)
                ++m_currentPage;
            else if (!forward && m_currentPage > 0)
                --m_currentPage;
        }
        // Runs whether or not the page changed, as the drag has left the layer off its resting
        // place; at the first or last page it brings the layer back.
        moveToCurrentPage(true);
    } else if (m_selectedItem) {
        m_selectedItem->unselected();
        m_selectedItem->activate();
    }
    m_selectedItem = nullptr;
    m_touchInProgress = false;
}

void CCSlidingGridMenu::onTouchCancelled(engine::Touch*) {
    if (m_selectedItem) m_selectedItem->unselected();
    m_selectedItem = nullptr;
    // A cancelled drag springs back too, so the next touch starts from a whole page.
    if (m_moved) {
        m_moved = false;
        moveToCurrentPage(true);
    }
    m_touchInProgress = false;
}

void CCSlidingGridMenu::visit(engine::DrawContext* context, const engine::AffineTransform& parentToWorld) {
    engine::Layer::visit(context, parentToWorld);
    if (isVisible()) drawIndicator(context, parentToWorld);
}

void CCSlidingGridMenu::drawIndicator(engine::DrawContext* context, const engine::AffineTransform& parentToWorld) {
    // Without pages there are no dots, and indexing the list by the current page below would read
    // past its end.
    if (!context || !m_showIndicator || m_pageCount == 0) return;
    const std::vector<engine::Vec2> dots = getIndicatorDots();
    if (m_indicatorSprite) {
        const engine::Color4B& normal = m_indicatorColorNormal;
        m_indicatorSprite->setColor(engine::Color3B(normal.r, normal.g, normal.b));
        m_indicatorSprite->setOpacity(normal.a);
        // One sprite is drawn once per dot by moving it between visits. The selected dot is then
        // drawn over its normal one, so the order of the two passes matters.
        for (const engine::Vec2& dot : dots) {
            m_indicatorSprite->setPosition(dot);
            m_indicatorSprite->visit(context, parentToWorld);
        }
        const engine::Color4B& chosen = m_indicatorColorSelected;
        m_indicatorSprite->setColor(engine::Color3B(chosen.r, chosen.g, chosen.b));
        m_indicatorSprite->setOpacity(chosen.a);
        m_indicatorSprite->setPosition(dots[static_cast<size_t>(m_currentPage)]);
        m_indicatorSprite->visit(context, parentToWorld);
        return;
    }
    // Square points of the indicator size, centred on the dots.
    const float half = m_indicatorSize * 0.5f;
    const engine::Size size(m_indicatorSize, m_indicatorSize);
    for (size_t i = 0; i < dots.size(); ++i) {
        // The shift to the dot's lower left corner is applied first, in parent units, and the
        // parent's transform after it.
        const engine::AffineTransform at =
            engine::AffineTransform::make(1, 0, 0, 1, dots[i].x - half, dots[i].y - half);
        context->drawSolidRect(size, at.then(parentToWorld), m_indicatorColorNormal);
    }
    const engine::Vec2& current = dots[static_cast<size_t>(m_currentPage)];
    const engine::AffineTransform at = engine::AffineTransform::make(1, 0, 0, 1, current.x - half, current.y - half);
    context->drawSolidRect(size, at.then(parentToWorld), m_indicatorColorSelected);
}
