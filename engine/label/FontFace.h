#pragma once

#include <memory>
#include <string>
#include <vector>

struct FT_FaceRec_;
struct FT_StrokerRec_;

namespace engine {

class FreeTypeLibrary;

// A rendered glyph: 8-bit coverage, rows top to bottom. `left` is the distance from the pen to the
// bitmap's left column, `top` the distance from the baseline up to its top row (y up).
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::vector<unsigned char> coverage;
};

// One TrueType/OpenType face at one pixel size, read by FreeType from bytes in memory (shared, kept
// alive by the face, as is the FreeType library). Metrics are in pixels. Main thread only (the library
// is not locked).
class FontFace {
public:
    using Bytes = std::shared_ptr<const std::vector<unsigned char>>;

    // Null, with the reason in `error`, when FreeType does not take the bytes as a scalable face.
    using Library = std::shared_ptr<FreeTypeLibrary>;

    static std::unique_ptr<FontFace> create(Library library, Bytes bytes, int pixelSize, std::string& error);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    int getPixelSize() const { return pixelSize_; }
    float getAscender() const { return ascender_; }
    float getLineHeight() const { return lineHeight_; }

    // The face's glyph for a code point; 0 (the face's "missing glyph" shape) when it has none.
    unsigned glyphIndex(char32_t codePoint) const;
    // Kerning between two glyphs from the face's kerning table (0 without one).
    float kerning(unsigned left, unsigned right) const;
    // Renders a glyph: its coverage into `fill` and, when `stroke` is given and outline > 0, the glyph
    // grown by `outline` pixels into `stroke`. False (nothing drawn, advance 0) when the glyph cannot be
    // loaded or is implausibly large for the size.
    bool render(unsigned index, int outline, GlyphBitmap& fill, GlyphBitmap* stroke, float& advance);

private:
    FontFace(Library library, Bytes bytes, FT_FaceRec_* face, int pixelSize);

    Library library_;
    Bytes bytes_;
    FT_FaceRec_* face_;
    FT_StrokerRec_* stroker_ = nullptr;
    int strokerRadius_ = 0;
    int pixelSize_;
    float ascender_ = 0.0f;
    float lineHeight_ = 0.0f;
};

}  // namespace engine
