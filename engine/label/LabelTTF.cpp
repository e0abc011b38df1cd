/*
 * Turns a string, a font and a box into placed glyphs, and those into textured quads. A new font
 * name, size or outline width goes through reloadFont, which fetches an atlas and then lays out
 * again; new text, box or alignment needs only the layout; a new colour or shadow only reports
 * changed content. relayout fills placed_ with glyph pointers and pens, which buildQuads reads to
 * emit the shadow, outline and fill. Those pointers lead into the atlas in atlas_, so a change of
 * atlas must be followed by a layout.
 */
#include "engine/label/LabelTTF.h"

#include <algorithm>

#include "engine/label/FontAtlas.h"
#include "engine/label/FontCache.h"
#include "engine/label/Utf8.h"

namespace engine {

namespace {

// Back to front: the shadow lies behind the outline, and the outline behind the fill.
enum Layer { kShadowLayer = 0, kOutlineLayer = 1, kFillLayer = 2 };

void addGlyphImage(GlyphQuads& quads, int layer, const AtlasImage& image, const Vec2& pen, const Color4B& color) {
    // An image without a page adds no quad; the glyph still took its advance in the layout, so its
    // neighbours keep their places.
    if (image.page < 0) return;
    const float size = static_cast<float>(FontAtlas::kPageSize);
    // The image's top is measured up from the baseline and y points up, so the lower edge is top -
    // height: with the pen at y 20, top 10 and height 12 it is 18, two units below the baseline.
    const Rect area(pen.x + static_cast<float>(image.left), pen.y + static_cast<float>(image.top - image.height),
                    static_cast<float>(image.width), static_cast<float>(image.height));
    const Rect texels(static_cast<float>(image.x), static_cast<float>(image.y), static_cast<float>(image.width),
                      static_cast<float>(image.height));
    quads.add(layer, image.page, area, texels, Size(size, size), color);
}

}  // namespace

LabelTTF* LabelTTF::create() {
    return create("", FontCache::getInstance()->getDefaultFontFile(), 12.0f);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextHAlignment hAlignment, TextVAlignment vAlignment) {
    LabelTTF* label = new LabelTTF();
    return autoreleasedIf(label, label->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment));
}

LabelTTF::~LabelTTF() {
    safeRelease(atlas_);
}

bool LabelTTF::init() {
    return initWithString("", FontCache::getInstance()->getDefaultFontFile(), 12.0f);
}

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (!Node::init()) return false;
    text_ = text;
    fontName_ = fontName;
    fontSize_ = fontSize;
    dimensions_ = dimensions;
    hAlignment_ = hAlignment;
    vAlignment_ = vAlignment;
    // Called directly, as the setters skip the load when a value equals the one already stored.
    reloadFont();
    return true;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == fontName_) return;
    fontName_ = fontName;
    reloadFont();
}

void LabelTTF::setFontSize(float fontSize) {
    if (fontSize == fontSize_) return;
    fontSize_ = fontSize;
    reloadFont();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == dimensions_) return;
    dimensions_ = dimensions;
    relayout();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == hAlignment_) return;
    hAlignment_ = alignment;
    relayout();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == vAlignment_) return;
    vAlignment_ = alignment;
    relayout();
}

void LabelTTF::enableOutline(const Color4B& color, int size) {
    // A size of 0 or below becomes 1, so only disableOutline brings outlineSize_ back to 0.
    const int clamped = std::min(std::max(size, 1), FontCache::kMaxOutline);
    // The atlas is fetched for one outline size, so another size needs another atlas, while a new
    // colour only changes the tint of the quads.
    const bool reload = clamped != outlineSize_;
    outlineColor_ = color;
    outlineSize_ = clamped;
    if (reload) {
        reloadFont();
    } else {
        contentChanged();
    }
}

void LabelTTF::disableOutline() {
    if (outlineSize_ == 0) return;
    outlineSize_ = 0;
    reloadFont();
}

void LabelTTF::enableShadow(const Color4B& color, const Vec2& offset) {
    shadowEnabled_ = true;
    shadowColor_ = color;
    shadowOffset_ = offset;
    contentChanged();
}

void LabelTTF::disableShadow() {
    shadowEnabled_ = false;
    contentChanged();
}

void LabelTTF::reloadFont() {
    // Until relayout clears it, placed_ still points to glyphs of the previous atlas, so nothing
    // may read it between these two steps.
    assignRetained(atlas_, FontCache::getInstance()->getFontAtlas(fontName_, fontSize_, outlineSize_));
    relayout();
}

void LabelTTF::relayout() {
    placed_.clear();
    lineCount_ = 0;
    // Stands before the early return so that a label left without an atlas reports its emptied
    // content too.
    contentChanged();
    if (!atlas_) {
        setContentSize(dimensions_);
        return;
    }
    const std::u32string codePoints = decodeUtf8(text_);
    LayoutMetrics metrics;
    metrics.lineHeight = atlas_->getLineHeight();
    metrics.ascent = atlas_->getAscender();
    metrics.advances.reserve(codePoints.size());
    metrics.kernings.reserve(codePoints.size());
    // Runs parallel to codePoints, with null for control characters, so the indices the layout
    // returns can be looked up here. The pointers are kept across further glyph() calls and after
    // this method, which relies on glyph addresses staying put in the atlas.
    std::vector<const AtlasGlyph*> glyphs;
    glyphs.reserve(codePoints.size());
    for (size_t i = 0; i < codePoints.size(); ++i) {
        // A tab shows as a space; other control characters ("\r" of Windows line ends) take no room.
        const char32_t c = codePoints[i] == U'\t' ? U' ' : codePoints[i];
        const AtlasGlyph* glyph = c < 0x20 || c == 0x7F ? nullptr : &atlas_->glyph(c);
        metrics.advances.push_back(glyph ? glyph->advance : 0.0f);
        // Kerning needs a glyph on both sides, so a control character between two letters leaves
        // both of its pairs at 0.
        metrics.kernings.push_back(glyph && i > 0 && glyphs[i - 1] ? atlas_->kerning(*glyphs[i - 1], *glyph) : 0.0f);
        glyphs.push_back(glyph);
    }
    const TextLayoutResult layout = layoutText(codePoints, metrics, dimensions_, hAlignment_, vAlignment_);
    placed_.reserve(layout.characters.size());
    for (const PlacedCharacter& character : layout.characters) {
        // Control characters the layout did place, such as "\r", have no glyph and are dropped
        // here.
        if (glyphs[character.index]) placed_.push_back(Placed{glyphs[character.index], character.pen});
    }
    lineCount_ = layout.lineCount;
    setContentSize(layout.contentSize);
}

void LabelTTF::buildQuads(GlyphQuads& quads) {
    const bool outlined = outlineSize_ > 0 && atlas_ && atlas_->getOutline() > 0;
    const Color4B fill = tint(getColor());
    const Color4B outline = tint(Color3B(outlineColor_.r, outlineColor_.g, outlineColor_.b), outlineColor_.a);
    const Color4B shadow = tint(Color3B(shadowColor_.r, shadowColor_.g, shadowColor_.b), shadowColor_.a);
    for (const Placed& placed : placed_) {
        // With an outline the shadow is cast by the wider stroke image, so it matches the
        // silhouette of the outlined text rather than that of the bare fill.
        const AtlasImage& outer = outlined ? placed.glyph->stroke : placed.glyph->fill;
        if (shadowEnabled_) addGlyphImage(quads, kShadowLayer, outer, placed.pen + shadowOffset_, shadow);
        if (outlined) addGlyphImage(quads, kOutlineLayer, placed.glyph->stroke, placed.pen, outline);
        addGlyphImage(quads, kFillLayer, placed.glyph->fill, placed.pen, fill);
    }
}

const Texture2D* LabelTTF::textureOf(int slot) {
    // A slot is the page number given to quads.add. The sign is tested before the cast, which
    // would turn -1 into a huge index.
    return atlas_ && slot >= 0 ? atlas_->getPageTexture(static_cast<size_t>(slot)) : nullptr;
}

}  // namespace engine
