/*
 * Hands out shared glyph atlases and bitmap-font descriptors, loading each on first request and
 * keeping it until removeUnusedFonts finds it unused or the cache is destroyed. An atlas request
 * goes through getFontAtlas, which brings size and outline into range, then loadAtlas, which tries
 * the finished atlases, then the file bytes already in memory, then the file itself. When that
 * fails, the same steps run for the default font. The maps own one reference to each entry and
 * callers get a plain pointer, so a caller that keeps it must retain it.
 */
#include "engine/label/FontCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/label/BMFontConfiguration.h"
#include "engine/label/FontAtlas.h"
#include "engine/label/FontFace.h"

namespace engine {

namespace {
FontCache* s_instance = nullptr;

template <typename Map>
void releaseUnused(Map& entries) {
    for (auto it = entries.begin(); it != entries.end();) {
        // A count of 1 is the map's own reference, so nobody else holds the entry. Erasing drops
        // only the raw pointer, hence the release first.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = entries.erase(it);
        } else {
            ++it;
        }
    }
}
}  // namespace

FontCache* FontCache::getInstance() {
    if (!s_instance) s_instance = new FontCache();
    return s_instance;
}

void FontCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

FontCache::~FontCache() {
    for (auto& entry : atlases_) entry.second->release();
    for (auto& entry : bmFonts_) entry.second->release();
}

FontAtlas* FontCache::getFontAtlas(const std::string& fontFile, float fontSize, int outline) {
    // Halves round up: 14.5 gives 15, 14.4 gives 14. NaN and infinity become 0 and end as size 1;
    // clamping before the cast keeps the conversion to int defined.
    const float rounded = std::isfinite(fontSize) ? std::floor(fontSize + 0.5f) : 0.0f;
    const int pixelSize = static_cast<int>(std::min(std::max(rounded, 1.0f), static_cast<float>(kMaxPixelSize)));
    // Compared after rounding, so 14.4 taken as 14 stays silent while 300 taken as 200 is logged.
    if (rounded != static_cast<float>(pixelSize)) {
        log("font: size %g of %s is taken as %d", static_cast<double>(fontSize), fontFile.c_str(), pixelSize);
    }
    outline = std::min(std::max(outline, 0), kMaxOutline);
    // No name at all asks for the default font.
    const std::string& wanted = fontFile.empty() ? defaultFontFile_ : fontFile;
    std::string reason;
    if (FontAtlas* atlas = loadAtlas(wanted, pixelSize, outline, reason)) return atlas;
    if (wanted != defaultFontFile_) {
        // Once per name: a screen full of labels in a missing font says so once. The load is still tried
        // each time, so a font that arrives later (with an update) is used from then on.
        if (reportedMissing_.insert(wanted).second) {
            log("font: %s is not available (%s), using %s", wanted.c_str(), reason.c_str(), defaultFontFile_.c_str());
        }
        // `reason` is overwritten here, so the last log line tells why the default font failed,
        // not the requested one.
        if (FontAtlas* atlas = loadAtlas(defaultFontFile_, pixelSize, outline, reason)) return atlas;
    }
    log("font: no font to draw text with (%s: %s)", defaultFontFile_.c_str(), reason.c_str());
    return nullptr;
}

FontAtlas* FontCache::loadAtlas(const std::string& fontFile, int pixelSize, int outline, std::string& reason) {
    if (fontFile.empty()) {
        reason = "no file named";
        return nullptr;
    }
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fontFile);
    // Keyed by the resolved path, so two names that lead to the same file share one atlas.
    const AtlasKey key(path, pixelSize, outline);
    const auto found = atlases_.find(key);
    if (found != atlases_.end()) return found->second;

    // One copy of the bytes serves every size and outline of a file: 12 and 24 pixels read it
    // once. The lookup inserts an empty slot, which both failure branches below must erase again.
    auto& bytes = fontBytes_[path];
    if (!bytes) {
        auto read = std::make_shared<std::vector<unsigned char>>();
        if (!files->getFileData(fontFile, *read)) {
            fontBytes_.erase(path);
            reason = "cannot read it";
            return nullptr;
        }
        bytes = std::move(read);
    }
    std::unique_ptr<FontFace> face = FontFace::create(library_, bytes, pixelSize, reason);
    if (!face) {
        fontBytes_.erase(path);
        return nullptr;
    }
    FontAtlas* atlas = new FontAtlas(std::move(face), fontFile, outline);
    atlases_.emplace(key, atlas);
    return atlas;
}

BMFontConfiguration* FontCache::getBMFontConfiguration(const std::string& fntFile) {
    FileUtils* files = FileUtils::getInstance();
    const std::string path = files->fullPathForFilename(fntFile);
    const auto found = bmFonts_.find(path);
    if (found != bmFonts_.end()) return found->second;
    std::string text = files->getStringFromFile(fntFile);
    if (text.empty()) {
        log("bitmap font: cannot read %s", fntFile.c_str());
        return nullptr;
    }
    BMFontConfiguration* config = new BMFontConfiguration();
    if (!config->parse(text, fntFile)) {
        config->release();
        return nullptr;
    }
    // Stored only after a successful parse, so a failed descriptor is read again on the next
    // request.
    bmFonts_.emplace(path, config);
    return config;
}

void FontCache::removeUnusedFonts() {
    // Atlases go first: the faces that die with them give up their share of the bytes, which lets
    // the loop below see a count of 1.
    releaseUnused(atlases_);
    releaseUnused(bmFonts_);
    // Font bytes stay alive through the faces that use them; drop the ones no face holds.
    for (auto it = fontBytes_.begin(); it != fontBytes_.end();) {
        it = it->second.use_count() == 1 ? fontBytes_.erase(it) : std::next(it);
    }
}

}  // namespace engine
