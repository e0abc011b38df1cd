#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/image/Image.h"
#include "engine/image/ImageDecoder.h"
#include "engine/image/PixelFormat.h"
#include "engine/textures/TextureLoad.h"

namespace engine {

class AsyncTextureLoader;
class Scheduler;
class Texture2D;

// The loaded textures, each kept (retained) under a key: for a picture file, the full path the file
// utilities resolve its name to, so every name of one file shares one texture. Files are read through
// the file utilities (and so from the library's packs) and decoded by an ImageDecoder (PNG, JPEG, ".wdp").
//
// Asynchronous adds decode the picture and convert it to texels on the cache's loader thread, and hand
// out at once a placeholder texture (no texels yet) that takes the texels over when the load is finished.
// The finished loads are taken up by a step on the scheduler given with setScheduler (scheduled while
// loads are pending), one per frame, on the main thread: the texture is cached and the waiters'
// callbacks run, in the order the waiters asked. A failed load calls its waiters with null and leaves
// nothing behind.
//
// One process-wide instance (getInstance). Loading variants (other keys, pictures changed between
// decoding and the texture) derive from it and load through loadTexture and loadTextureAsync.
// Everything but the loader thread runs on the main thread.
class TextureCache {
public:
    static TextureCache* getInstance();
    // Deletes the instance and releases its textures (tests start over with a fresh one). Loads still
    // pending are dropped without calling their waiters; the loader thread is stopped and joined.
    static void destroyInstance();
    // Installs `cache` as the instance, deleting the one there was: the library puts its loading
    // variant in place at start-up, before anything is loaded.
    static void setInstance(std::unique_ptr<TextureCache> cache);

    virtual ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The pixel format of textures made from now on (asynchronous loads take the one set when they were
    // asked for). RGBA8888 at first.
    void setDefaultPixelFormat(PixelFormat format) { defaultFormat_ = format; }
    PixelFormat getDefaultPixelFormat() const { return defaultFormat_; }
    // Pictures whose RGBA size would exceed this many bytes are refused (ImageDecoder::kDefaultMaxBytes
    // at first).
    void setMaxImageBytes(size_t maxBytes) { decoder_.setMaxBytes(maxBytes); }
    // Where the step that finishes asynchronous loads runs (retained); the director's scheduler.
    void setScheduler(Scheduler* scheduler);

    // The texture of a picture file, loaded on first use. Null, with a log line, when the file cannot be
    // read or decoded; nothing is cached then.
    virtual Texture2D* addImage(const std::string& path);
    // The texture of a picture file, loaded in the background. When it is cached already the callback
    // runs at once with it and it is returned. Otherwise the placeholder of the load is returned (one load
    // per key: later requests join the waiters) and the callback runs when the load is finished. Null,
    // with the callback called with null, when no scheduler is set.
    virtual Texture2D* addImageAsync(const std::string& path, const TextureCallback& callback);

    // The texture stored under `key`, or null.
    Texture2D* getTextureForKey(const std::string& key) const;
    // The placeholder of a pending asynchronous load, or null.
    Texture2D* getLoadingTextureForKey(const std::string& key) const;
    // Drops the texture stored under `key`; false when there is none.
    bool removeTextureForKey(const std::string& key);
    // Drops every texture that only the cache still holds; returns how many went.
    size_t removeUnusedTextures();
    size_t getCachedTextureCount() const { return textures_.size(); }
    // Asynchronous loads not yet finished on the main thread.
    size_t getLoadingTextureCount() const { return loading_.size(); }
    // Waits up to `timeout` until the loader thread has a finished load waiting for the main thread
    // (loading screens and tests use it); true when one is waiting.
    bool waitForLoadedImage(std::chrono::milliseconds timeout);

protected:
    TextureCache();

    // Reads, decodes and transforms the file and caches the texture under the load's key, replacing what
    // was there. Null, with a log line, on failure; nothing is cached then.
    Texture2D* loadTexture(const TextureLoad& load);
    // The asynchronous form (see addImageAsync); the transform runs on the loader thread.
    Texture2D* loadTextureAsync(const TextureLoad& load, const TextureCallback& callback);
    // Makes a texture of `image` and stores it under `key`, replacing what was there; null for an
    // empty image.
    Texture2D* cacheTexture(const std::string& key, Image image, PixelFormat format);

private:
    struct Loading;

    // The scheduled step: finishes at most one asynchronous load.
    void finishOneLoad();

    std::map<std::string, Texture2D*> textures_;               // retained
    std::map<std::string, std::unique_ptr<Loading>> loading_;  // pending asynchronous loads by key
    std::unique_ptr<AsyncTextureLoader> loader_;               // made with the first asynchronous load
    Scheduler* scheduler_ = nullptr;                           // retained
    unsigned int stepId_ = 0;                                  // the scheduled step, 0 while none
    ImageDecoder decoder_;
    PixelFormat defaultFormat_ = PixelFormat::RGBA8888;
};

}  // namespace engine
