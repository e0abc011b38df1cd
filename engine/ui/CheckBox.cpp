/*
 * Layers five pictures to show a box and its cross, with show() as the one place that decides
 * which are visible. Selecting, pressing and loading all lead there. A touch that ends inside
 * flips the selection and then tells the listener.
 */
#include "engine/ui/CheckBox.h"

#include "engine/input/Touch.h"

namespace engine::ui {

bool CheckBox::init() {
    if (!Widget::init()) return false;
    for (int i = 0; i < 5; ++i) {
        images_[i] = Scale9Image::create();
        // The two crosses, 2 and 4, sit one level above the three backgrounds.
        addChild(images_[i], i == 2 || i == 4 ? -1 : -2);
    }
    setTouchEnabled(true);
    ignoreContentAdaptWithSize(true);
    show();
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& backgroundSelected,
                            const std::string& cross, const std::string& backgroundDisabled,
                            const std::string& crossDisabled, TextureResType type) {
    // The order must match images_, because show() picks pictures by index.
    const std::string* names[5] = {&background, &backgroundSelected, &cross, &backgroundDisabled, &crossDisabled};
    for (int i = 0; i < 5; ++i) images_[i]->load(*names[i], type);
    contentChanged();
    onSizeChanged();
    show();
}

void CheckBox::setSelectedState(bool selected) {
    selected_ = selected;
    show();
}

void CheckBox::setFlipX(bool flip) {
    Widget::setFlipX(flip);
    for (Scale9Image* image : images_) image->setFlippedX(flip);
}

void CheckBox::setFlipY(bool flip) {
    Widget::setFlipY(flip);
    for (Scale9Image* image : images_) image->setFlippedY(flip);
}

void CheckBox::onTouchEnded(Touch* touch) {
    // Tested before the base class handles the touch, so nothing done there can change the answer.
    const bool inside = hitTest(touch->getLocation());
    Widget::onTouchEnded(touch);
    if (!inside) return;
    setSelectedState(!selected_);
    // The listener sees the new state already stored and shown. Calling setSelectedState directly
    // does not reach it.
    if (selectedListener_) selectedListener_(this, selected_);
}

void CheckBox::onSizeChanged() {
    for (Scale9Image* image : images_) image->setContentSize(getContentSize());
}

void CheckBox::onPressStateChanged() {
    show();
}

// Exactly one background shows, plus a cross if selected: pressed and selected gives 1 and 2,
// disabled and selected gives 3 and 4.
void CheckBox::show() {
    const bool enabled = isEnabled();
    images_[0]->setVisible(enabled && !isPressed());
    images_[1]->setVisible(enabled && isPressed());
    images_[3]->setVisible(!enabled);
    images_[2]->setVisible(selected_ && enabled);
    images_[4]->setVisible(selected_ && !enabled);
}

}  // namespace engine::ui
