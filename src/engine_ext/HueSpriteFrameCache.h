#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/sprites/SpriteFrameCache.h"
#include "src/engine_ext/HueSheetRequests.h"

namespace engine {
class Texture2D;
}

// The library's sprite frame cache: the engine's, with sheets cut from hue-shifted textures, loaded through
// the texture cache's background loader one at a time, and the list of textures that stay 32-bit.
//
// A sheet with a hue h other than 0 stores its frames under their names followed by the hue suffix
// (HueKeys.h); a frame key already cached keeps its frame. Sheet requests:
//   - while background texture loads are in flight (g_iLoadingTextureCount), a request whose texture is
//     cached already adds its frames at once, any other waits in the wait list;
//   - otherwise the texture is loaded in the background (RGBA8888 when it is in the 32-bit list, else
//     RGBA4444) and the sheet waits in the lazy map until it arrives (imageLoaded) - at once when it is
//     cached already;
//   - tick, from the map scene's update, starts the wait list's requests one by one once no load is in
//     flight, pausing two ticks after a load was started (three on low-memory phones).
// A texture that fails to load drops the sheets waiting for it, with a log line.
//
// The 32-bit list is "res/texture32bit.csv" (first cell of each row), read once, when first asked.
// Installed as the engine's instance by the runtime (getInstance installs one otherwise). Main thread only.
class HueSpriteFrameCache : public engine::SpriteFrameCache {
public:
    static HueSpriteFrameCache* getInstance();

    HueSpriteFrameCache();
    ~HueSpriteFrameCache() override;

    // Queued or background load of a sheet cut from `texture` turned by `hue` (s and l do nothing).
    void addSpriteFramesWithFileUseHsl(const char* sheet, const char* texture, int hue, int saturation, int lightness);
    // Immediate: reads the sheet and adds its frames cut from `texture`. False when nothing was added.
    bool addSpriteFramesWithFileUseHsl(const char* sheet, engine::Texture2D* texture, int hue, int saturation,
                                       int lightness);
    bool addSpriteFramesWithDictionaryUseHsl(const engine::PlistValue& sheet, engine::Texture2D* texture, int hue,
                                             int saturation, int lightness);

    // The end of a background texture load for the sheets waiting under the texture key; null: it failed.
    void imageLoaded(const std::string& textureKey, engine::Texture2D* texture);
    void tick(float dt);
    // True when no sheet waits, in the wait list or for its texture.
    bool isLoadFinish() const { return m_waitList.empty() && m_lazy.empty(); }

    // Removes the sheet's frames of that hue that only the cache holds; true when any went. The file form
    // also forgets that the sheet was loaded, so it can be loaded again.
    using engine::SpriteFrameCache::removeUnusedSpriteFramesFromDictionary;
    bool removeUnusedSpriteFramesFromFile(const char* sheet, int hue, int saturation, int lightness);
    bool removeUnusedSpriteFramesFromDictionary(const engine::PlistValue& sheet, int hue, int saturation,
                                                int lightness);

    // Whether anything besides the cache holds one of the sheet's frames of that hue (a sprite showing it).
    // False when the sheet cannot be read.
    bool IsSpriteFrameFromFileInUse(const char* sheet, int hue);

    // Whether textures of this file name are made at 32 bits.
    bool IsTex32FileName(const char* name) const;

    size_t GetWaitingSheetCount() const { return m_waitList.size(); }

private:
    // Adds a sheet's frames from its loaded texture: the hue loader for h not 0, the engine's for h = 0.
    void addLoadedSheet(const std::string& sheet, engine::Texture2D* texture, int hue, int saturation, int lightness);

    mutable std::set<std::string> m_tex32;                   // the 32-bit list
    mutable bool m_tex32Read = false;                        // whether the list has been read
    std::map<std::string, std::vector<LazyTexInfo>> m_lazy;  // texture key -> sheets waiting for it
    std::deque<WaitLoadSpriteFrameInfo> m_waitList;          // in request order
    int m_pauseTicks = 0;                                    // ticks left to wait after a load started
    // Expires with the cache, so callbacks of loads that outlive it do nothing.
    std::shared_ptr<char> m_alive = std::make_shared<char>(0);
};
