/*
 * Turns a request for a sheet in some hue into sprite frames, starting a background texture load
 * from here only when none is in flight. A request adds its frames from a cached texture, queues
 * in m_waitList, or starts a load and parks its sheet in m_lazy under the texture key. imageLoaded
 * empties that entry when the load ends, and tick, which has to be called regularly, takes queued
 * requests one by one. g_iLoadingTextureCount, kept by the texture cache, steers both the queueing
 * and the draining.
 */
#include "src/engine_ext/HueSpriteFrameCache.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/image/PixelFormat.h"
#include "engine/plist/PlistValue.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/textures/Texture2D.h"
#include "src/common/GlobalFlags.h"
#include "src/engine_ext/HueKeys.h"
#include "src/engine_ext/HueTextureCache.h"
#include "src/engine_ext/TextureLoadingState.h"
#include "src/storage/tables/ZCsv.h"

namespace {
const char* kTex32Table = "res/texture32bit.csv";

void ReadTex32List(std::set<std::string>& names) {
    ZCsv csv(kTex32Table);
    char name[256];
    while (!csv.IsEnd()) {
        // Takes the first cell, then ReadLine moves past the rest of the row. Rows with an empty
        // first cell are skipped, and the set merges duplicates.
        csv.ReadString(name, sizeof name);
        csv.ReadLine();
        if (name[0] != '\0') names.insert(name);
    }
}
}  // namespace

HueSpriteFrameCache* HueSpriteFrameCache::getInstance() {
    if (auto* ours = dynamic_cast<HueSpriteFrameCache*>(engine::SpriteFrameCache::getInstance())) return ours;
    auto fresh = std::make_unique<HueSpriteFrameCache>();
    // The raw pointer is taken before the move, which hands ownership to the engine and leaves
    // `fresh` null.
    HueSpriteFrameCache* installed = fresh.get();
    engine::SpriteFrameCache::setInstance(std::move(fresh));
    return installed;
}

HueSpriteFrameCache::HueSpriteFrameCache() = default;

HueSpriteFrameCache::~HueSpriteFrameCache() = default;

bool HueSpriteFrameCache::IsTex32FileName(const char* name) const {
    // Read on first use, not when the cache is made: the runtime makes it at start-up, before the
    // packs and search paths that hold the table are in place.
    if (!m_tex32Read) {
        ReadTex32List(m_tex32);
        m_tex32Read = true;
    }
    // The match is exact, so a name counts only when spelled as in the table. Null is never in the
    // list.
    return name && m_tex32.count(name) != 0;
}

void HueSpriteFrameCache::addSpriteFramesWithFileUseHsl(const char* sheet, const char* texture, int hue, int saturation,
                                                        int lightness) {
    if (!sheet || !texture) return;
    HueTextureCache* textures = HueTextureCache::getInstance();
    if (g_iLoadingTextureCount != 0) {
        if (engine::Texture2D* loaded = textures->textureForPath(texture, hue))
            addSpriteFramesWithFileUseHsl(sheet, loaded, hue, saturation, lightness);
        else
            m_waitList.push_back({sheet, texture, hue, saturation, lightness});
        return;
    }

    m_pauseTicks = g_bIsLowMem ? 3 : 2;
    // The same path and hue go into the load below, so this key equals the one the texture cache
    // uses and imageLoaded can find the parked sheets.
    const std::string key = textures->textureKeyFor(texture, hue);
    std::weak_ptr<char> alive = m_alive;
    // A background load takes the pixel format it was asked with, so the default goes back at once.
    textures->setDefaultPixelFormat(IsTex32FileName(texture) ? engine::PixelFormat::RGBA8888
                                                             : engine::PixelFormat::RGBA4444);
    // For a texture already cached the callback runs inside this call, before this sheet is
    // parked. The sheet is then added below, through the hasPixels branch, and not by imageLoaded.
    engine::Texture2D* loading = textures->addImageLazyAsync(
        texture, nullptr,
        [this, alive, key](engine::Texture2D* arrived) {
            if (!alive.expired()) imageLoaded(key, arrived);
        },
        hue, false);
    textures->setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
    // A name refused for its extension has already had its callback run with null. Parking the
    // sheet now would leave it waiting for nothing and keep isLoadFinish false.
    if (!loading) return;
    if (loading->hasPixels())
        addLoadedSheet(sheet, loading, hue, saturation, lightness);
    else
        m_lazy[key].push_back({sheet, hue, saturation, lightness});
}

bool HueSpriteFrameCache::addSpriteFramesWithFileUseHsl(const char* sheet, engine::Texture2D* texture, int hue,
                                                        int saturation, int lightness) {
    engine::PlistValue dictionary;
    if (!sheet || !readSheet(sheet, dictionary)) return false;
    return addSpriteFramesWithDictionaryUseHsl(dictionary, texture, hue, saturation, lightness);
}

bool HueSpriteFrameCache::addSpriteFramesWithDictionaryUseHsl(const engine::PlistValue& sheet,
                                                              engine::Texture2D* texture, int hue, int, int) {
    return addSpriteFramesWithDictionary(sheet, texture, HueSuffix(hue), false);
}

void HueSpriteFrameCache::addLoadedSheet(const std::string& sheet, engine::Texture2D* texture, int hue, int saturation,
                                         int lightness) {
    if (hue != 0)
        addSpriteFramesWithFileUseHsl(sheet.c_str(), texture, hue, saturation, lightness);
    else
        addSpriteFramesWithFile(sheet, texture);
}

void HueSpriteFrameCache::imageLoaded(const std::string& textureKey, engine::Texture2D* texture) {
    HueTextureCache::getInstance()->setDefaultPixelFormat(engine::PixelFormat::RGBA8888);
    const auto it = m_lazy.find(textureKey);
    if (it == m_lazy.end()) return;
    // The list is moved out and its entry erased before any sheet is added, so requests made
    // meanwhile cannot disturb the loop, and isLoadFinish stops counting these sheets.
    const std::vector<LazyTexInfo> waiting = std::move(it->second);
    m_lazy.erase(it);
    if (!texture || !texture->hasPixels()) {
        for (const LazyTexInfo& info : waiting)
            engine::log("HueSpriteFrameCache: %s not loaded: its texture %s failed", info.m_strSheet.c_str(),
                        textureKey.c_str());
        return;
    }
    for (const LazyTexInfo& info : waiting)
        addLoadedSheet(info.m_strSheet, texture, info.m_iHue, info.m_iSaturation, info.m_iLightness);
    g_bIsLoadTextureFinish = true;
}

void HueSpriteFrameCache::tick(float) {
    if (g_iLoadingTextureCount > 0) return;
    // Pause ticks run down only while no load is in flight. From 2, the first such tick sees 2 and
    // returns, and the second sees 1 and may start a request; from 3, the third one may.
    const int before = m_pauseTicks;
    if (m_pauseTicks > 0) --m_pauseTicks;
    if (before >= 2 || m_waitList.empty()) return;
    // Moved into a local before the pop, because the calls below use pointers into its strings.
    const WaitLoadSpriteFrameInfo next = std::move(m_waitList.front());
    m_waitList.pop_front();
    if (next.m_iHue != 0)
        addSpriteFramesWithFileUseHsl(next.m_strSheet.c_str(), next.m_strTexture.c_str(), next.m_iHue,
                                      next.m_iSaturation, next.m_iLightness);
    else
        addSpriteFramesWithFile(next.m_strSheet, next.m_strTexture);
}

bool HueSpriteFrameCache::removeUnusedSpriteFramesFromFile(const char* sheet, int hue, int saturation, int lightness) {
    engine::PlistValue dictionary;
    if (!sheet || !readSheet(sheet, dictionary)) return false;
    // The sheet is forgotten only after at least one frame went. If none did, it stays recorded as
    // loaded and the result is false.
    if (!removeUnusedSpriteFramesFromDictionary(dictionary, hue, saturation, lightness)) return false;
    removeLoadedSheet(sheet);
    return true;
}

bool HueSpriteFrameCache::removeUnusedSpriteFramesFromDictionary(const engine::PlistValue& sheet, int hue, int, int) {
    // The string argument selects the engine's overload, which the using declaration in the class
    // keeps visible next to the hue one.
    return removeUnusedSpriteFramesFromDictionary(sheet, HueSuffix(hue));
}

bool HueSpriteFrameCache::IsSpriteFrameFromFileInUse(const char* sheet, int hue) {
    engine::PlistValue dictionary;
    if (!sheet || !readSheet(sheet, dictionary)) return false;
    const engine::PlistValue* frames = dictionary.find("frames");
    if (!frames) return false;
    const std::string suffix = HueSuffix(hue);
    for (const engine::PlistValue::Entry& entry : frames->asDictionary()) {
        const engine::SpriteFrame* frame = getSpriteFrameByName(entry.first + suffix);
        // The cache itself accounts for one reference, so a count of 2 or more means another
        // holder. The first such frame settles the answer.
        if (frame && frame->getReferenceCount() > 1) return true;
    }
    return false;
}
