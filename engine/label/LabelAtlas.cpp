/*
 * Draws text from a grid image by turning each code point into a cell number. initWithString loads
 * the image and cell size, setString decodes the text and sets the node's size, and buildQuads
 * later maps code points to cells when the quads are next needed. All cells come from one texture,
 * so slot 0 is the only one used.
 */
#include "engine/label/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/label/Utf8.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               unsigned int startCharMap) {
    LabelAtlas* label = new LabelAtlas();
    return autoreleasedIf(label, label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap));
}

LabelAtlas::~LabelAtlas() {
    safeRelease(texture_);
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                unsigned int startCharMap) {
    if (!Node::init()) return false;
    // buildQuads divides by both sizes, so zero must not get past this point.
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: item size %dx%d of %s is not usable", itemWidth, itemHeight, charMapFile.c_str());
        return false;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(charMapFile);
    if (!texture) {
        log("LabelAtlas: no character map from %s", charMapFile.c_str());
        return false;
    }
    assignRetained(texture_, texture);
    itemWidth_ = itemWidth;
    itemHeight_ = itemHeight;
    startCharMap_ = static_cast<char32_t>(startCharMap);
    // Comes last because setString computes the content size from the item size stored above.
    setString(text);
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    codePoints_ = decodeUtf8(text);
    setContentSize(
        Size(static_cast<float>(codePoints_.size()) * static_cast<float>(itemWidth_), static_cast<float>(itemHeight_)));
    contentChanged();
}

void LabelAtlas::buildQuads(GlyphQuads& quads) {
    // Whole cells only: a partial column or row at the image's edge is not counted.
    const int columns = texture_->getPixelsWide() / itemWidth_;
    const int rows = texture_->getPixelsHigh() / itemHeight_;
    const long cells = static_cast<long>(columns) * rows;
    const Size textureSize(static_cast<float>(texture_->getPixelsWide()),
                           static_cast<float>(texture_->getPixelsHigh()));
    const Color4B color = tint(getColor());
    const float w = static_cast<float>(itemWidth_), h = static_cast<float>(itemHeight_);
    for (size_t i = 0; i < codePoints_.size(); ++i) {
        // Must precede the subtraction, which is unsigned and would wrap to a huge cell number.
        if (codePoints_[i] < startCharMap_) continue;
        const long cell = static_cast<long>(codePoints_[i] - startCharMap_);
        // Also guards the division below: an image narrower than one cell has 0 columns and so 0
        // cells, and every character stops here.
        if (cell >= cells) continue;
        // In a 128x64 image with 16x32 cells starting at code 48, code 57 is cell 9 of 8 columns:
        // column 1, row 1, texels from (16, 32).
        const Rect texels(static_cast<float>(cell % columns) * w, static_cast<float>(cell / columns) * h, w, h);
        quads.add(0, 0, Rect(static_cast<float>(i) * w, 0.0f, w, h), texels, textureSize, color);
    }
}

const Texture2D* LabelAtlas::textureOf(int slot) {
    return slot == 0 ? texture_ : nullptr;
}

}  // namespace engine
