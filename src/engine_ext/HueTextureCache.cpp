/*
 * Serves textures by path and hue, at once through addImageUseHSL or in the background through
 * addImageLazyAsync. Both build the key the same way, from served name to full path to hue key,
 * and look in the cache before loading. The plain engine entries are routed into these two with
 * hue 0, so they share textures with hue 0 requests. A new background load raises
 * g_iLoadingTextureCount and its first callback lowers it again; HueSpriteFrameCache reads that
 * count to decide whether a sheet has to wait.
 */
#include "src/engine_ext/HueTextureCache.h"

#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/Texture2D.h"
#include "src/engine_ext/HueKeys.h"
#include "src/engine_ext/HueShift.h"
#include "src/engine_ext/TextureLoadingState.h"

namespace {
// The picture kinds a background load knows by name; anything else is refused before it starts.
bool HasPictureExtension(const std::string& path) {
    static const char* const kExtensions[] = {".jpg",  ".jpeg", ".png",  ".PNG", ".tiff",
                                              ".TIFF", ".webp", ".WEBP", ".wdp", ".WDP"};
    for (const char* extension : kExtensions) {
        // The match is case-sensitive and may sit anywhere in the text, so characters after the
        // extension do not matter: "a.png" passes, while "a.JPG" does not.
        if (path.find(extension) != std::string::npos) return true;
    }
    return false;
}

engine::ImageTransform HueTransform(int hue) {
    // No transform at all for hue 0, so a plain load skips the step. Otherwise the hue is captured
    // by value, since the function runs after this one has returned.
    if (hue == 0) return nullptr;
    // Only pictures whose files had alpha are turned; 16-bit samples are 8 bits by now and turn as well.
    return [hue](engine::Image& image) {
        if (image.hasAlpha() && image.getSourceBitDepth() >= 8) HueShiftImage(image, hue);
        return true;
    };
}

// Keeps a target retained for as long as the callback that serves it exists.
std::shared_ptr<engine::Ref> Hold(engine::Ref* target) {
    if (!target) return nullptr;
    target->retain();
    // The deleter undoes the retain when the last copy of the pointer goes. As the callback owns a
    // copy, a load dropped without finishing releases its target too.
    return std::shared_ptr<engine::Ref>(target, [](engine::Ref* held) { held->release(); });
}
}  // namespace

HueTextureCache* HueTextureCache::getInstance() {
    if (auto* ours = dynamic_cast<HueTextureCache*>(engine::TextureCache::getInstance())) return ours;
    auto fresh = std::make_unique<HueTextureCache>();
    HueTextureCache* installed = fresh.get();
    engine::TextureCache::setInstance(std::move(fresh));
    return installed;
}

HueTextureCache::~HueTextureCache() {
    // Loads still in flight are dropped with the cache and never finish.
    g_iLoadingTextureCount -= m_loadsInFlight;
}

std::string HueTextureCache::textureKeyFor(const char* path, int hue) {
    const std::string served = ServedTexturePath(path ? path : "");
    // The hue goes in unchecked, whereas addImageUseHSL first turns 200 into 0. A texture loaded
    // there with hue 200 is therefore found here under hue 0.
    return HueKey(engine::FileUtils::getInstance()->fullPathForFilename(served), hue);
}

engine::Texture2D* HueTextureCache::addImageUseHSL(const char* path, int hue, int, int) {
    if (!path || !*path) return nullptr;
    if (hue < -180 || hue > 180) hue = 0;
    engine::TextureLoad load;
    load.file = ServedTexturePath(path);
    load.key = HueKey(engine::FileUtils::getInstance()->fullPathForFilename(load.file), hue);
    if (engine::Texture2D* cached = getTextureForKey(load.key)) return cached;
    load.transform = HueTransform(hue);
    // Reached only on a cache miss: a texture cached earlier is returned in the format it already
    // has.
    load.format = getDefaultPixelFormat();
    return loadTexture(load);
}

engine::Texture2D* HueTextureCache::textureForPath(const char* path, int hue) {
    return getTextureForKey(textureKeyFor(path, hue));
}

bool HueTextureCache::removeUnusedTexturesForPath(const char* path, int hue) {
    const std::string key = textureKeyFor(path, hue);
    engine::Texture2D* cached = getTextureForKey(key);
    // A count of 1 is the cache's own reference, so a texture in use elsewhere stays and the
    // result is false.
    return cached && cached->getReferenceCount() == 1 && removeTextureForKey(key);
}

engine::Texture2D* HueTextureCache::addImageLazyAsync(const char* path, engine::Ref* target,
                                                      const engine::TextureCallback& callback, int hue,
                                                      bool keepExisting) {
    engine::TextureLoad load;
    load.file = ServedTexturePath(path ? path : "");
    load.key = HueKey(engine::FileUtils::getInstance()->fullPathForFilename(load.file), hue);
    if (engine::Texture2D* cached = getTextureForKey(load.key)) {
        // Runs before this function returns, so a caller must have whatever its callback needs
        // ready beforehand.
        if (callback) callback(cached);
        return cached;
    }
    if (!getLoadingTextureForKey(load.key) && !HasPictureExtension(load.key)) {
        engine::log("texture: %s has no picture extension to load it by", load.file.c_str());
        if (callback) callback(nullptr);
        return nullptr;
    }
    load.transform = HueTransform(hue);
    load.format = getDefaultPixelFormat();
    load.keepExisting = keepExisting;

    std::shared_ptr<engine::Ref> held = Hold(target);
    // Joining a load in flight adds a waiter, not a load, so neither counter moves; counting it
    // would leave the total too high once the single load ends.
    if (getLoadingTextureForKey(load.key)) {
        return loadTextureAsync(load, [held, callback](engine::Texture2D* texture) {
            if (callback) callback(texture);
        });
    }
    // The first waiter of a new load finishes its count. It runs before the callbacks of the load, which
    // may do anything, destroying this cache included.
    ++g_iLoadingTextureCount;
    ++m_loadsInFlight;
    return loadTextureAsync(load, [this, held, callback](engine::Texture2D* texture) {
        // Both counters drop before the callback. If it destroys this cache, the destructor will
        // not subtract this load again, and if this was the last load, a sheet requested from the
        // callback sees 0 and can start at once.
        --g_iLoadingTextureCount;
        --m_loadsInFlight;
        if (callback) callback(texture);
    });
}

engine::Texture2D* HueTextureCache::addImage(const std::string& path) {
    return addImageUseHSL(path.c_str(), 0, 0, 0);
}

engine::Texture2D* HueTextureCache::addImageAsync(const std::string& path, const engine::TextureCallback& callback) {
    return addImageLazyAsync(path.c_str(), nullptr, callback, 0, false);
}
