#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/label/GlyphLabel.h"
#include "engine/label/TextLayout.h"

namespace engine {

class BMFontConfiguration;
struct BMFontChar;

// A label of UTF-8 text in a bitmap font: a ".fnt" descriptor (text form) and its page images, loaded
// through the font cache and the texture cache. Lines break at "\n" and, when the width is above 0,
// before the word that would cross it; each line is aligned within the label's width. Characters the
// font lacks are left out (each logged once per label and font, so a label updated every frame does
// not repeat itself).
class LabelBMFont : public GlyphLabel {
public:
    // Null, with a log line, when the descriptor cannot be read or parsed.
    static LabelBMFont* create(const std::string& text, const std::string& fntFile, float width = 0.0f,
                               TextHAlignment alignment = TextHAlignment::Left);

    ~LabelBMFont() override;
    bool initWithString(const std::string& text, const std::string& fntFile, float width = 0.0f,
                        TextHAlignment alignment = TextHAlignment::Left);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    // Another font; false (the label keeps its font) when it cannot be loaded.
    bool setFntFile(const std::string& fntFile);
    const std::string& getFntFile() const { return fntFile_; }
    void setWidth(float width);
    void setAlignment(TextHAlignment alignment);

    BMFontConfiguration* getConfiguration() const { return configuration_; }

protected:
    LabelBMFont() = default;

    void buildQuads(GlyphQuads& quads) override;
    const Texture2D* textureOf(int slot) override;

private:
    struct Placed {
        const BMFontChar* character;
        Vec2 pen;
    };

    bool loadFont(const std::string& fntFile);
    void releasePages();
    void relayout();

    std::string text_;
    std::string fntFile_;
    float width_ = 0.0f;
    TextHAlignment alignment_ = TextHAlignment::Left;
    BMFontConfiguration* configuration_ = nullptr;  // retained
    std::vector<Texture2D*> pages_;                 // retained, null for a page image that did not load
    std::vector<Placed> placed_;
    std::set<char32_t> reportedMissing_;  // characters of this font already logged as missing
};

}  // namespace engine
