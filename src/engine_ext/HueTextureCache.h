#pragma once

#include <string>

#include "engine/textures/TextureCache.h"

namespace engine {
class Ref;
}

// The library's texture cache: the engine's, with hue-shifted textures and the ".wdp" file rule.
//
// A texture loaded with a hue h other than 0 is a texture of its own whose pixels are turned by h degrees
// (HueShift.h) when its file has alpha (others, JPEG files and opaque PNG files, keep their colours),
// cached under the hue key of its full path (HueKeys.h); the unshifted texture of the same
// file is never touched by it. Every request, plain ones included, is served from the ".wdp" form of its
// name while g_bIsUseBTexture is set.
//
// Background loads (addImageLazyAsync) go through the engine cache's loader thread, which decodes and turns
// the picture; the texture is made on the main thread, at most one a frame, by the step on the cache's
// scheduler. g_iLoadingTextureCount counts the loads in flight. A failed load is reported to its waiters
// with null and leaves nothing behind.
//
// Installed as the engine's instance by the runtime (getInstance installs one otherwise). Main thread only.
class HueTextureCache : public engine::TextureCache {
public:
    // The engine's instance as a HueTextureCache, installing a fresh one in place of a plain engine cache.
    static HueTextureCache* getInstance();

    HueTextureCache() = default;
    ~HueTextureCache() override;

    // The texture of a file turned by `hue` degrees (s and l are carried for callers and do nothing),
    // loaded on first use in the default pixel format. A hue outside -180..180 loads the plain texture.
    // Null when the file cannot be read or decoded.
    engine::Texture2D* addImageUseHSL(const char* path, int hue, int saturation, int lightness);
    // The cached texture of the path and hue, or null (no range check on the hue, no load).
    engine::Texture2D* textureForPath(const char* path, int hue);
    // The key a path and hue are cached under (".wdp" rule, full path, hue key).
    std::string textureKeyFor(const char* path, int hue);
    // Drops the cached texture of the path and hue when only the cache holds it; true when it went.
    bool removeUnusedTexturesForPath(const char* path, int hue);

    // Loads the file turned by `hue` (used as given) in the background. A texture already cached is
    // returned and `callback` runs at once with it. Otherwise the placeholder of the load is returned (one
    // load per key; later requests join it) and `callback` runs on the main thread when it is finished,
    // with the texture, or with null when it failed. A path with no known picture extension fails at once:
    // null, and the callback runs with null. `target`, when given, is retained until the callback has run
    // (or the load was dropped). With keepExisting a texture cached under the key meanwhile stays cached.
    engine::Texture2D* addImageLazyAsync(const char* path, engine::Ref* target, const engine::TextureCallback& callback,
                                         int hue, bool keepExisting);

    // The engine's entries, with the ".wdp" rule: plain loads are hue 0 loads.
    engine::Texture2D* addImage(const std::string& path) override;
    engine::Texture2D* addImageAsync(const std::string& path, const engine::TextureCallback& callback) override;

private:
    int m_loadsInFlight = 0;  // this cache's share of g_iLoadingTextureCount
};
