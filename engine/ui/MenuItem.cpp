/*
 * Creates autoreleased menu items and runs their callbacks.
 */
#include "engine/ui/MenuItem.h"

namespace engine::ui {

MenuItem* MenuItem::create(const Callback& callback) {
    auto* item = new MenuItem();
    item->init();
    item->autorelease();
    item->callback_ = callback;
    item->setAnchorPoint(Vec2(0.5f, 0.5f));
    return item;
}

void MenuItem::activate() {
    if (!enabled_ || !callback_) return;
    // Keeps the item alive if the callback drops its last other reference.
    retain();
    // A copy, so the callback may replace callback_ while running.
    Callback callback = callback_;
    callback(this);
    release();
}

}  // namespace engine::ui
