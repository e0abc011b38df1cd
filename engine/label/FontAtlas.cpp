/*
 * Renders glyphs on demand and packs their coverage into shared page images, which become textures
 * only when asked for. glyph looks in the cache first; on a miss it renders the fill, plus the
 * stroke when there is an outline, and passes each bitmap to pack. pack reserves a spot on the
 * last page, copies the pixels and marks the page changed, and getPageTexture later rebuilds the
 * textures of changed pages. Glyphs therefore have to be requested before the texture that is to
 * show them.
 */
#include "engine/label/FontAtlas.h"

#include <algorithm>
#include <utility>

#include "engine/base/Log.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {

// Transparent pixels kept around each glyph so linear sampling never picks up a neighbour.
constexpr int kPadding = 1;

}  // namespace

FontAtlas::FontAtlas(std::unique_ptr<FontFace> face, std::string fontFile, int outline)
    : face_(std::move(face)), fontFile_(std::move(fontFile)), outline_(outline) {}

FontAtlas::~FontAtlas() {
    for (Page& page : pages_) safeRelease(page.texture);
}

const AtlasGlyph& FontAtlas::glyph(char32_t codePoint) {
    const auto found = glyphs_.find(codePoint);
    if (found != glyphs_.end()) return found->second;
    AtlasGlyph made;
    made.index = face_->glyphIndex(codePoint);
    if (made.index == 0) {
        log("font: %s has no glyph for U+%04X", fontFile_.c_str(), static_cast<unsigned>(codePoint));
    }
    GlyphBitmap fill, stroke;
    // When rendering fails, both images keep page -1 and the glyph is cached all the same, so it
    // is not tried again.
    if (face_->render(made.index, outline_, fill, outline_ > 0 ? &stroke : nullptr, made.advance)) {
        made.fill = pack(fill, codePoint);
        if (outline_ > 0) made.stroke = pack(stroke, codePoint);
    }
    // References to unordered_map elements survive later insertions, so a caller may hold two
    // glyphs at once, as kerning needs.
    return glyphs_.emplace(codePoint, made).first->second;
}

float FontAtlas::kerning(const AtlasGlyph& left, const AtlasGlyph& right) const {
    return face_->kerning(left.index, right.index);
}

AtlasImage FontAtlas::pack(const GlyphBitmap& bitmap, char32_t codePoint) {
    AtlasImage placed;
    placed.left = bitmap.left;
    placed.top = bitmap.top;
    if (bitmap.width <= 0 || bitmap.height <= 0) return placed;
    // The padding goes on both sides: a 20 by 30 bitmap reserves 22 by 32.
    const int w = bitmap.width + 2 * kPadding, h = bitmap.height + 2 * kPadding;
    if (w > kPageSize || h > kPageSize) {
        log("font: glyph U+%04X of %s is too large for the glyph atlas", static_cast<unsigned>(codePoint),
            fontFile_.c_str());
        return placed;
    }
    // Shelves: glyphs go left to right along the current row; a glyph that does not fit starts a new
    // row below the tallest of this one, and one that does not fit below starts a new page.
    if (!pages_.empty()) {
        Page& last = pages_.back();
        // With shelfX at 500, a cell 22 wide would end at 522, past 512, so a new row starts.
        if (last.shelfX + w > kPageSize) {
            last.shelfY += last.shelfHeight;
            last.shelfX = 0;
            last.shelfHeight = 0;
        }
        if (last.shelfY + h > kPageSize) {
            if (pages_.size() >= kMaxPages) {
                log("font: the glyph atlas of %s is full; U+%04X is not drawn", fontFile_.c_str(),
                    static_cast<unsigned>(codePoint));
                return placed;
            }
            pages_.emplace_back();
        }
    } else {
        pages_.emplace_back();
    }
    // Fetched anew because emplace_back may have moved the pages and left `last` dangling.
    Page& page = pages_.back();
    // The page starts out white with zero alpha, so the copy below writes only the alpha bytes.
    if (page.image.getWidth() == 0) page.image = Image(kPageSize, kPageSize, Color4B(255, 255, 255, 0));
    placed.page = static_cast<int>(pages_.size() - 1);
    placed.x = page.shelfX + kPadding;
    placed.y = page.shelfY + kPadding;
    placed.width = bitmap.width;
    placed.height = bitmap.height;
    std::vector<unsigned char>& pixels = page.image.getData();
    for (int row = 0; row < bitmap.height; ++row) {
        const unsigned char* source = bitmap.coverage.data() + static_cast<size_t>(row) * bitmap.width;
        // Four bytes per pixel: a glyph at x 1, y 1 starts at byte (512 + 1) * 4 = 2052, and its
        // first alpha byte is 2055.
        unsigned char* dest = pixels.data() + (static_cast<size_t>(placed.y + row) * kPageSize + placed.x) * 4;
        for (int x = 0; x < bitmap.width; ++x) dest[x * 4 + 3] = source[x];
    }
    page.shelfX += w;
    // The row is as tall as its tallest cell, which is where the next row begins.
    page.shelfHeight = std::max(page.shelfHeight, h);
    page.changed = true;
    return placed;
}

Texture2D* FontAtlas::getPageTexture(size_t index) {
    if (index >= pages_.size()) return nullptr;
    Page& page = pages_[index];
    if (page.changed || !page.texture) {
        Texture2D* texture = Texture2D::createWithImage(page.image);
        // If no texture could be made, the old one stays in use and the page stays marked, so the
        // next call tries again.
        if (texture) {
            texture->retain();
            if (page.texture) page.texture->autorelease();
            page.texture = texture;
            page.changed = false;
        }
    }
    return page.texture;
}

}  // namespace engine
