#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/label/FreeTypeLibrary.h"

namespace engine {

class BMFontConfiguration;
class FontAtlas;

// The fonts labels draw with: glyph atlases of TrueType/OpenType faces keyed by font file, pixel size
// and outline width, and parsed bitmap-font descriptors keyed by file. Files are read through the file
// utilities (so from the library's packs too). A font file that cannot be read or is not a font falls
// back to the default font, with a log line the first time.
//
// One process-wide instance (getInstance, destroyInstance); entries are retained and labels retain what
// they use, so destroying the cache never pulls a font from under a label. Main thread only.
class FontCache {
public:
    static constexpr const char* kDefaultFontFile = "fonts/DejaVuSans.ttf";
    static constexpr int kMaxPixelSize = 200;
    static constexpr int kMaxOutline = 16;

    static FontCache* getInstance();
    static void destroyInstance();

    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font used when a requested one is missing (a name the file utilities resolve).
    void setDefaultFontFile(const std::string& file) { defaultFontFile_ = file; }
    const std::string& getDefaultFontFile() const { return defaultFontFile_; }

    // The atlas of `fontFile` (empty: the default font) at `fontSize` (rounded to whole pixels, 1 to
    // kMaxPixelSize) with glyphs outlined by `outline` pixels (0 to kMaxOutline). Null, with a log line,
    // when neither the font nor the default font can be loaded.
    FontAtlas* getFontAtlas(const std::string& fontFile, float fontSize, int outline);
    // The parsed descriptor of a ".fnt" file, or null (logged) when it cannot be read or parsed.
    BMFontConfiguration* getBMFontConfiguration(const std::string& fntFile);

    // Drops the entries no label holds any more.
    void removeUnusedFonts();

private:
    FontCache() = default;

    // Null, with the reason in `reason`, when the file cannot be read or is not a font.
    FontAtlas* loadAtlas(const std::string& fontFile, int pixelSize, int outline, std::string& reason);

    using AtlasKey = std::tuple<std::string, int, int>;  // full path, pixel size, outline
    std::shared_ptr<FreeTypeLibrary> library_ = std::make_shared<FreeTypeLibrary>();
    std::string defaultFontFile_ = kDefaultFontFile;
    std::map<AtlasKey, FontAtlas*> atlases_;                                              // retained
    std::map<std::string, std::shared_ptr<const std::vector<unsigned char>>> fontBytes_;  // by full path
    std::map<std::string, BMFontConfiguration*> bmFonts_;                                 // retained, by full path
    std::set<std::string> reportedMissing_;  // font names already logged as falling back
};

}  // namespace engine
