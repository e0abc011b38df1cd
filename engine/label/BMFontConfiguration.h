#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// One character of a bitmap font: its rectangle on a page image (pixels, origin top-left), where that
// rectangle goes relative to the pen (xOffset right, yOffset down from the top of the line) and how far
// the pen moves.
struct BMFontChar {
    int x = 0, y = 0, width = 0, height = 0;
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

// A bitmap font read from the text form of the ".fnt" descriptor: lines of a tag followed by key=value
// pairs (values may be quoted), of which "info", "common" (lineHeight, base, pages), "page" (id, file),
// "char" and "kerning" (first, second, amount) are used; "chars" and "kernings" counts are only hints.
// Page file names are relative to the descriptor's folder.
class BMFontConfiguration : public Ref {
public:
    // Bounds on what a descriptor may state; anything beyond makes the descriptor invalid.
    static constexpr int kMaxPages = 64;
    static constexpr int kMaxCoordinate = 16384;
    static constexpr size_t kMaxChars = 65536;

    BMFontConfiguration() = default;

    // Reads a descriptor. False, with a log line naming `sourceName`, when it lacks a "common" line or a
    // page, or states values out of bounds; the configuration is left empty then.
    bool parse(const std::string& text, const std::string& sourceName);

    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    const std::string& getFace() const { return face_; }
    // Page file names by page id ("" for an id no "page" line named).
    const std::vector<std::string>& getPages() const { return pages_; }
    // Null when the font has no such character.
    const BMFontChar* findChar(char32_t id) const;
    int kerning(char32_t first, char32_t second) const;
    size_t getCharCount() const { return chars_.size(); }

private:
    void clear();

    std::string face_;
    int lineHeight_ = 0;
    int base_ = 0;
    std::vector<std::string> pages_;
    std::map<char32_t, BMFontChar> chars_;
    std::map<std::pair<char32_t, char32_t>, int> kernings_;
};

}  // namespace engine
