#pragma once

#include <string>

#include "engine/label/GlyphLabel.h"

namespace engine {

// A label drawn from a character map: one image holding a grid of equal cells, itemWidth by itemHeight
// pixels, left to right and top to bottom, the first showing `startCharMap` and each next cell the next
// code point. Each character of the (UTF-8) text takes one cell width; characters without a cell leave
// their place empty. One line, no wrapping; the size is (characters x itemWidth, itemHeight).
class LabelAtlas : public GlyphLabel {
public:
    // Null, with a log line, when the image cannot be loaded or an item size is not positive.
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              unsigned int startCharMap);

    ~LabelAtlas() override;
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        unsigned int startCharMap);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    Texture2D* getTexture() const { return texture_; }

protected:
    LabelAtlas() = default;

    void buildQuads(GlyphQuads& quads) override;
    const Texture2D* textureOf(int slot) override;

private:
    std::string text_;
    std::u32string codePoints_;
    Texture2D* texture_ = nullptr;  // retained
    int itemWidth_ = 0;
    int itemHeight_ = 0;
    char32_t startCharMap_ = 0;
};

}  // namespace engine
