/*
 * Lays out and draws text with a bitmap font whose descriptor comes from FontCache and whose page
 * images come from TextureCache. loadFont brings in the descriptor and pages, relayout turns the
 * text into placed characters and a content size, and buildQuads turns those into quads when they
 * are next needed. Placed characters point into the retained descriptor, so a successful loadFont
 * must be followed by relayout before anything is drawn. The setters return early when nothing
 * changes, since a layout goes through the whole text.
 */
#include "engine/label/LabelBMFont.h"

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/label/BMFontConfiguration.h"
#include "engine/label/FontCache.h"
#include "engine/label/Utf8.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    LabelBMFont* label = new LabelBMFont();
    return autoreleasedIf(label, label->initWithString(text, fntFile, width, alignment));
}

LabelBMFont::~LabelBMFont() {
    releasePages();
    safeRelease(configuration_);
}

bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile, float width,
                                 TextHAlignment alignment) {
    // The font comes first because relayout reads the descriptor. The fields are then set
    // directly: the setters would each lay the text out again.
    if (!Node::init() || !loadFont(fntFile)) return false;
    text_ = text;
    width_ = width;
    alignment_ = alignment;
    relayout();
    return true;
}

void LabelBMFont::releasePages() {
    for (Texture2D*& page : pages_) safeRelease(page);
    pages_.clear();
}

bool LabelBMFont::loadFont(const std::string& fntFile) {
    BMFontConfiguration* configuration = FontCache::getInstance()->getBMFontConfiguration(fntFile);
    if (!configuration) return false;
    // Reached only with a usable descriptor, so a failed change of font leaves the label with its
    // old font, pages and layout.
    assignRetained(configuration_, configuration);
    fntFile_ = fntFile;
    // Characters missing from the old font may be missing from the new one too, and are then
    // logged again under its name.
    reportedMissing_.clear();
    releasePages();
    FileUtils* files = FileUtils::getInstance();
    for (const std::string& page : configuration_->getPages()) {
        Texture2D* texture = nullptr;
        if (!page.empty()) {
            texture = TextureCache::getInstance()->addImage(files->fullPathFromRelativeFile(page, fntFile));
            if (!texture) log("bitmap font: page %s of %s did not load", page.c_str(), fntFile.c_str());
        }
        if (texture) texture->retain();
        // Null is stored too, so that positions in `pages_` keep matching the page numbers
        // characters carry. A page that fails to load costs only its own characters.
        pages_.push_back(texture);
    }
    return true;
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    relayout();
}

bool LabelBMFont::setFntFile(const std::string& fntFile) {
    if (fntFile == fntFile_) return true;
    if (!loadFont(fntFile)) return false;
    relayout();
    return true;
}

void LabelBMFont::setWidth(float width) {
    if (width == width_) return;
    width_ = width;
    relayout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    relayout();
}

void LabelBMFont::relayout() {
    placed_.clear();
    contentChanged();
    const std::u32string codePoints = decodeUtf8(text_);
    LayoutMetrics metrics;
    metrics.lineHeight = static_cast<float>(configuration_->getLineHeight());
    metrics.ascent = static_cast<float>(configuration_->getBase());
    // Runs parallel to the code points, as do the advances and kernings, so one index serves all
    // of them. Line breaks and missing characters are null entries.
    std::vector<const BMFontChar*> characters;
    characters.reserve(codePoints.size());
    for (size_t i = 0; i < codePoints.size(); ++i) {
        const char32_t c = codePoints[i];
        const BMFontChar* character = c == U'\n' ? nullptr : configuration_->findChar(c);
        // The insert succeeds once per code point, so a character missing many times over is
        // logged once for this label and font.
        if (!character && c != U'\n' && reportedMissing_.insert(c).second) {
            log("bitmap font: %s has no character U+%04X", fntFile_.c_str(), static_cast<unsigned>(c));
        }
        // A missing character takes no width and is not drawn.
        metrics.advances.push_back(character ? static_cast<float>(character->xAdvance) : 0.0f);
        // Kerning needs a real character on both sides: after a line break or a missing character
        // it is 0. The entry at i belongs to the pair i - 1 and i.
        const bool pair = character && i > 0 && characters[i - 1];
        metrics.kernings.push_back(pair ? static_cast<float>(configuration_->kerning(codePoints[i - 1], c)) : 0.0f);
        characters.push_back(character);
    }
    const TextLayoutResult layout =
        layoutText(codePoints, metrics, Size(width_, 0.0f), alignment_, TextVAlignment::Top);
    for (const PlacedCharacter& placed : layout.characters) {
        // The layout reports positions by code point index; entries without a character have
        // nothing to draw and are dropped.
        if (characters[placed.index]) placed_.push_back(Placed{characters[placed.index], placed.pen});
    }
    setContentSize(layout.contentSize);
}

void LabelBMFont::buildQuads(GlyphQuads& quads) {
    const Color4B color = tint(getColor());
    const float base = static_cast<float>(configuration_->getBase());
    for (const Placed& placed : placed_) {
        const BMFontChar& c = *placed.character;
        const Texture2D* page = pages_[static_cast<size_t>(c.page)];
        if (!page || c.width == 0 || c.height == 0) continue;
        // A rectangle outside its page image is damage in the descriptor: the character is not drawn.
        if (c.x + c.width > page->getPixelsWide() || c.y + c.height > page->getPixelsHigh()) continue;
        // Descriptor offsets run down from the line's top, which lies `base` above the pen, while
        // label space runs up. With base 26, yOffset 5 and height 20, the quad spans pen.y + 1 to
        // pen.y + 21.
        const float top = placed.pen.y + base - static_cast<float>(c.yOffset);
        const Rect area(placed.pen.x + static_cast<float>(c.xOffset), top - static_cast<float>(c.height),
                        static_cast<float>(c.width), static_cast<float>(c.height));
        const Rect texels(static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.width),
                          static_cast<float>(c.height));
        const Size pageSize(static_cast<float>(page->getPixelsWide()), static_cast<float>(page->getPixelsHigh()));
        // The page number serves as the slot, which textureOf turns back into the page's texture
        // at draw time.
        quads.add(0, c.page, area, texels, pageSize, color);
    }
}

const Texture2D* LabelBMFont::textureOf(int slot) {
    return slot >= 0 && static_cast<size_t>(slot) < pages_.size() ? pages_[static_cast<size_t>(slot)] : nullptr;
}

}  // namespace engine
