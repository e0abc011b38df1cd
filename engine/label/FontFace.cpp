/*
 * Turns font bytes into a FreeType face at a fixed pixel size and renders its glyphs to 8-bit
 * coverage, optionally with a grown copy for an outline. FontFace::create does the checks that can
 * fail, so a constructed object has a valid scalable face with its size set. FreeType reports
 * distances in 1/64 pixel, and fromFixed converts them for callers. Rendering goes through the
 * face's single glyph slot, which the next load overwrites, so copyBitmap moves results into the
 * caller's GlyphBitmap before render returns.
 */
#include "engine/label/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H

#include <cstdlib>

#include "engine/label/FreeTypeLibrary.h"

namespace engine {

namespace {

// A glyph wider or taller than this many times the pixel size (plus a margin) is damage, not design:
// it is not rendered, so a broken font cannot make FreeType allocate huge bitmaps.
constexpr long kMaxGlyphSpan = 8;

float fromFixed(FT_Pos value) {
    return static_cast<float>(value) / 64.0f;
}

// Copies an 8-bit grey or 1-bit bitmap into `out` (rows top to bottom); other formats give an empty one.
void copyBitmap(const FT_Bitmap& bitmap, int left, int top, GlyphBitmap& out) {
    out = GlyphBitmap();
    // The offsets are set before the early return, so a blank glyph such as a space keeps them
    // with zero size and no coverage.
    out.left = left;
    out.top = top;
    const bool grey = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if ((!grey && !mono) || bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) return;
    out.width = static_cast<int>(bitmap.width);
    out.height = static_cast<int>(bitmap.rows);
    out.coverage.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    // Rows are a pitch apart, not a width: they may be padded, and a 1-bit row packs eight pixels
    // to a byte. The sign only tells the row order.
    const int pitch = std::abs(bitmap.pitch);
    // The highest grey value, stretched to 255 below. With 5 greys it is 4, so a value of 2
    // becomes 2 * 255 / 4 = 127.
    const unsigned levels = grey && bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int y = 0; y < out.height; ++y) {
        // A negative pitch stores the bottom row first.
        const int memoryRow = bitmap.pitch >= 0 ? y : out.height - 1 - y;
        const unsigned char* row = bitmap.buffer + static_cast<size_t>(memoryRow) * static_cast<size_t>(pitch);
        unsigned char* dest = out.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(out.width);
        for (int x = 0; x < out.width; ++x) {
            if (grey) {
                const unsigned v = row[x];
                dest[x] = static_cast<unsigned char>(levels == 255 ? v : (v >= levels ? 255 : v * 255 / levels));
            } else {
                // The leftmost pixel is the high bit: x = 10 reads byte 1 with mask 0x20.
                dest[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            }
        }
    }
}

}  // namespace

std::unique_ptr<FontFace> FontFace::create(Library library, Bytes bytes, int pixelSize, std::string& error) {
    if (!library || !library->get() || !bytes || bytes->empty()) {
        error = "no font data";
        return nullptr;
    }
    FT_Face face = nullptr;
    // FreeType reads from this memory for as long as the face lives and does not copy it, which is
    // why the face keeps `bytes`. Index 0 takes the first face of a collection.
    if (FT_New_Memory_Face(library->get(), bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &face) != 0) {
        error = "not a font FreeType can read";
        return nullptr;
    }
    // render works from outlines, so a bitmap-only face is refused. From here on, each failure
    // must close the face, since no FontFace owns it yet.
    if (!FT_IS_SCALABLE(face)) {
        FT_Done_Face(face);
        error = "not a scalable font";
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        error = "the font cannot be scaled to the size";
        return nullptr;
    }
    return std::unique_ptr<FontFace>(new FontFace(std::move(library), std::move(bytes), face, pixelSize));
}

FontFace::FontFace(Library library, Bytes bytes, FT_FaceRec_* face, int pixelSize)
    : library_(std::move(library)), bytes_(std::move(bytes)), face_(face), pixelSize_(pixelSize) {
    // These metrics are those of the size set in create, so that call has to come before
    // construction.
    const FT_Size_Metrics& metrics = face_->size->metrics;
    ascender_ = fromFixed(metrics.ascender);
    lineHeight_ = fromFixed(metrics.height);
    // Some fonts state no line metrics; the size itself is then the line.
    if (lineHeight_ <= 0.0f || lineHeight_ > static_cast<float>(pixelSize * kMaxGlyphSpan)) {
        lineHeight_ = static_cast<float>(pixelSize);
    }
    // Judged against the line height corrected above, so the order matters. A line of 25 pixels
    // without a usable ascender gets 20.
    if (ascender_ <= 0.0f || ascender_ > lineHeight_) ascender_ = lineHeight_ * 0.8f;
}

FontFace::~FontFace() {
    // The stroker and the face go before the members are destroyed, while the library and the
    // bytes they depend on are still held.
    if (stroker_) FT_Stroker_Done(stroker_);
    FT_Done_Face(face_);
}

unsigned FontFace::glyphIndex(char32_t codePoint) const {
    return FT_Get_Char_Index(face_, static_cast<FT_ULong>(codePoint));
}

float FontFace::kerning(unsigned left, unsigned right) const {
    // Index 0 is the missing-glyph shape, which has no meaningful pair.
    if (!FT_HAS_KERNING(face_) || left == 0 || right == 0) return 0.0f;
    FT_Vector delta{0, 0};
    if (FT_Get_Kerning(face_, left, right, FT_KERNING_DEFAULT, &delta) != 0) return 0.0f;
    const float value = fromFixed(delta.x);
    // A kerning larger than the size is damage; ignore it.
    return value > -pixelSize_ && value < pixelSize_ ? value : 0.0f;
}

bool FontFace::render(unsigned index, int outline, GlyphBitmap& fill, GlyphBitmap* stroke, float& advance) {
    fill = GlyphBitmap();
    if (stroke) *stroke = GlyphBitmap();
    advance = 0.0f;
    if (FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_GlyphSlot slot = face_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    // The limit is in 1/64 pixel like the box: at size 20 it is (20 + 16) * 8 * 64 = 18432, or 288
    // pixels. It is checked before rendering, which is what allocates the bitmap.
    const long limit = (pixelSize_ + 16L) * kMaxGlyphSpan * 64L;
    FT_BBox box;
    FT_Outline_Get_CBox(&slot->outline, &box);
    if (box.xMax - box.xMin > limit || box.yMax - box.yMin > limit || std::labs(box.xMin) > limit ||
        std::labs(box.yMax) > limit) {
        return false;
    }
    const float step = fromFixed(slot->advance.x);
    if (!(step > -pixelSize_ * kMaxGlyphSpan && step < pixelSize_ * kMaxGlyphSpan)) return false;

    FT_Glyph outlineCopy = nullptr;
    const bool stroked = stroke && outline > 0;
    // The outline is copied now because FT_Render_Glyph turns the slot's outline into a bitmap,
    // leaving nothing to stroke.
    if (stroked && FT_Get_Glyph(slot, &outlineCopy) != 0) return false;
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        if (outlineCopy) FT_Done_Glyph(outlineCopy);
        return false;
    }
    copyBitmap(slot->bitmap, slot->bitmap_left, slot->bitmap_top, fill);
    advance = step;
    if (!stroked) return true;

    // Created on the first outlined glyph and reused. From here on a failure leaves `stroke` empty
    // but still returns true, as the fill and advance are good.
    if (!stroker_ && FT_Stroker_New(library_->get(), &stroker_) != 0) stroker_ = nullptr;
    bool ok = stroker_ != nullptr;
    // The radius starts at 0 and `outline` is above 0 here, so a new stroker is always configured.
    // An outline of 3 pixels is passed as 192.
    if (ok && strokerRadius_ != outline) {
        FT_Stroker_Set(stroker_, static_cast<FT_Fixed>(outline) * 64, FT_STROKER_LINECAP_ROUND,
                       FT_STROKER_LINEJOIN_ROUND, 0);
        strokerRadius_ = outline;
    }
    // Takes the outer border only. This call and the next replace `outlineCopy` on success and
    // free the old glyph; on failure it stays ours, so the single FT_Done_Glyph below suits both
    // cases.
    ok = ok && FT_Glyph_StrokeBorder(&outlineCopy, stroker_, 0, 1) == 0;
    ok = ok && FT_Glyph_To_Bitmap(&outlineCopy, FT_RENDER_MODE_NORMAL, nullptr, 1) == 0;
    if (ok && outlineCopy->format == FT_GLYPH_FORMAT_BITMAP) {
        const FT_BitmapGlyph bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(outlineCopy);
        copyBitmap(bitmapGlyph->bitmap, bitmapGlyph->left, bitmapGlyph->top, *stroke);
    }
    if (outlineCopy) FT_Done_Glyph(outlineCopy);
    return true;
}

}  // namespace engine
