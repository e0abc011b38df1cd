/*
 * Shows bitmap-font text through an inner label that is replaced whenever a new font file loads.
 */
#include "engine/ui/LabelBMFont.h"

#include "engine/label/LabelBMFont.h"

namespace engine::ui {

bool LabelBMFont::init() {
    if (!Widget::init()) return false;
    ignoreContentAdaptWithSize(true);
    return true;
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    // Passing the stored text lets setText come before the font.
    engine::LabelBMFont* label = engine::LabelBMFont::create(text_, fntFile);
    if (!label) return false;
    // Reached only after a successful create, so a failed load keeps the previous label.
    if (label_) removeChild(label_);
    label_ = label;
    label_->setAnchorPoint(Vec2());
    addChild(label_, -1);
    contentChanged();
    return true;
}

void LabelBMFont::setText(const std::string& text) {
    text_ = text;
    if (label_) label_->setString(text);
    contentChanged();
}

Size LabelBMFont::getContentNaturalSize() const {
    return label_ ? label_->getContentSize() : Size();
}

}  // namespace engine::ui
