#pragma once

#include <string>
#include <vector>

#include "engine/label/GlyphLabel.h"
#include "engine/label/TextLayout.h"

namespace engine {

class FontAtlas;
struct AtlasGlyph;

// A label of UTF-8 text in a TrueType/OpenType font at a size, laid out left to right with the font's
// kerning, broken into lines at "\n" and at the width of its dimensions (when above 0), aligned within
// them; a dimension of 0 follows the text. Optionally an outline (the glyphs grown by some pixels, in
// its own colour, behind them) and a hard shadow (a copy of the text, offset, in its own colour) behind
// everything. Glyphs come from the font cache, so labels of one font and size share atlas textures.
//
// A font file that cannot be loaded falls back to the font cache's default font (with a log line); with
// no font at all the label still exists, has its dimensions as its size and draws nothing.
class LabelTTF : public GlyphLabel {
public:
    static LabelTTF* create();
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                            TextVAlignment vAlignment = TextVAlignment::Top);

    ~LabelTTF() override;
    bool init() override;
    bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                        const Size& dimensions = Size(), TextHAlignment hAlignment = TextHAlignment::Left,
                        TextVAlignment vAlignment = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return fontName_; }
    void setFontSize(float fontSize);
    float getFontSize() const { return fontSize_; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return dimensions_; }
    void setHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getHorizontalAlignment() const { return hAlignment_; }
    void setVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getVerticalAlignment() const { return vAlignment_; }

    // Outline of `size` pixels (1 to 16) in `color`; its alpha scales the outline's opacity.
    void enableOutline(const Color4B& color, int size);
    void disableOutline();
    // A shadow `offset` units away (x right, y up) in `color`; its alpha scales the shadow's opacity.
    void enableShadow(const Color4B& color, const Vec2& offset);
    void disableShadow();

    // The atlas the label draws from (null without a font); number of lines of the current layout.
    FontAtlas* getFontAtlas() const { return atlas_; }
    size_t getLineCount() const { return lineCount_; }

protected:
    LabelTTF() = default;

    void buildQuads(GlyphQuads& quads) override;
    const Texture2D* textureOf(int slot) override;

private:
    struct Placed {
        const AtlasGlyph* glyph;
        Vec2 pen;
    };

    void reloadFont();
    void relayout();

    std::string text_;
    std::string fontName_;
    float fontSize_ = 12.0f;
    Size dimensions_;
    TextHAlignment hAlignment_ = TextHAlignment::Left;
    TextVAlignment vAlignment_ = TextVAlignment::Top;
    Color4B outlineColor_;
    int outlineSize_ = 0;
    bool shadowEnabled_ = false;
    Color4B shadowColor_;
    Vec2 shadowOffset_;

    FontAtlas* atlas_ = nullptr;  // retained
    std::vector<Placed> placed_;
    size_t lineCount_ = 0;
};

}  // namespace engine
