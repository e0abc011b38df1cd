#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/image/Image.h"
#include "engine/label/FontFace.h"

namespace engine {

class Texture2D;

// Where a rendered glyph sits in an atlas page (pixels, origin top-left) and how it hangs from the pen
// (`left` right of it, `top` above the baseline). page is -1 for a glyph with nothing to draw.
struct AtlasImage {
    int page = -1;
    int x = 0, y = 0, width = 0, height = 0;
    int left = 0, top = 0;
};

struct AtlasGlyph {
    unsigned index = 0;  // the face's glyph; 0 when the font has none for the code point
    float advance = 0.0f;
    AtlasImage fill;
    AtlasImage stroke;  // the glyph grown by the atlas's outline; empty without one
};

// The glyph cache of one face at one pixel size and outline width: each glyph is rendered once, on first
// use, and packed into square atlas pages (white, the coverage as alpha) that labels draw from. A page
// whose pixels changed gets a new texture the next time it is asked for; the texture it replaces is
// autoreleased, so draw calls recorded earlier in the frame stay valid. Main thread only.
class FontAtlas : public Ref {
public:
    static constexpr int kPageSize = 512;
    static constexpr size_t kMaxPages = 16;

    FontAtlas(std::unique_ptr<FontFace> face, std::string fontFile, int outline);
    ~FontAtlas() override;

    const std::string& getFontFile() const { return fontFile_; }
    int getPixelSize() const { return face_->getPixelSize(); }
    int getOutline() const { return outline_; }
    float getLineHeight() const { return face_->getLineHeight(); }
    float getAscender() const { return face_->getAscender(); }

    // The glyph of a code point, rendered and packed on first use. A code point the font lacks gets the
    // font's missing-glyph shape (logged once per code point).
    const AtlasGlyph& glyph(char32_t codePoint);
    float kerning(const AtlasGlyph& left, const AtlasGlyph& right) const;

    size_t getPageCount() const { return pages_.size(); }
    // The texture of a page, remade when glyphs were added to it since it was last asked for.
    Texture2D* getPageTexture(size_t page);

private:
    struct Page {
        Image image;
        Texture2D* texture = nullptr;  // retained
        bool changed = true;
        int shelfX = 0, shelfY = 0, shelfHeight = 0;
    };

    AtlasImage pack(const GlyphBitmap& bitmap, char32_t codePoint);

    std::unique_ptr<FontFace> face_;
    std::string fontFile_;
    int outline_;
    std::unordered_map<char32_t, AtlasGlyph> glyphs_;
    std::vector<Page> pages_;
};

}  // namespace engine
