/*
 * Draws text through an inner character-map label that exists only after setProperty succeeds.
 * Until then text changes are ignored and the size and text read as empty.
 */
#include "engine/ui/LabelAtlas.h"

#include "engine/label/LabelAtlas.h"

namespace engine::ui {

bool LabelAtlas::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

bool LabelAtlas::setProperty(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startCharMap) {
    if (itemWidth <= 0 || itemHeight <= 0) return false;
    // Going through unsigned char keeps codes above 127 positive where plain char is signed.
    const unsigned char first = startCharMap.empty() ? 0 : static_cast<unsigned char>(startCharMap[0]);
    engine::LabelAtlas* label = engine::LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, first);
    if (!label) return false;
    // The old label goes only once its replacement exists, so a failed call leaves the display as
    // it was.
    if (label_) removeChild(label_);
    label_ = label;
    addChild(label_, -1);
    contentChanged();
    return true;
}

void LabelAtlas::setStringValue(const std::string& text) {
    if (!label_) return;
    label_->setString(text);
    contentChanged();
}

std::string LabelAtlas::getStringValue() const {
    return label_ ? label_->getString() : std::string();
}

Size LabelAtlas::getContentNaturalSize() const {
    return label_ ? label_->getContentSize() : Size();
}

}  // namespace engine::ui
