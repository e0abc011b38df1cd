/*
 * Keeps textures by key and loads missing ones, either at once or through the loader thread. A
 * background load lives in loading_ from loadTextureAsync until finishOneLoad, run by the
 * scheduler, takes its result, fills the placeholder and moves it to textures_. The maps are
 * touched only outside the loader thread and so have no lock. Both maps own one reference to each
 * texture they hold, which has to be released when an entry goes.
 */
#include "engine/textures/TextureCache.h"

#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Scheduler.h"
#include "engine/files/FileUtils.h"
#include "engine/textures/AsyncTextureLoader.h"
#include "engine/textures/Texture2D.h"

namespace engine {

namespace {
TextureCache* s_instance = nullptr;
}

// A pending asynchronous load: its placeholder (retained) and who waits for it, in asking order.
struct TextureCache::Loading {
    Texture2D* placeholder = nullptr;
    std::vector<TextureCallback> waiters;
    PixelFormat format = PixelFormat::RGBA8888;
    // When set, a texture cached under the key in the meantime stays there; the waiters still get
    // the one this load made.
    bool keepExisting = false;
};

TextureCache* TextureCache::getInstance() {
    if (!s_instance) s_instance = new TextureCache();
    return s_instance;
}

void TextureCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

TextureCache::TextureCache() = default;

TextureCache::~TextureCache() {
    loader_.reset();  // stops and joins the loader thread first
    if (scheduler_) {
        // The step's callback holds a bare pointer to this cache, and the scheduler may outlive
        // it.
        if (stepId_) scheduler_->unscheduleCallback(stepId_);
        scheduler_->release();
    }
    for (auto& entry : loading_) entry.second->placeholder->release();
    for (auto& entry : textures_) entry.second->release();
}

void TextureCache::setScheduler(Scheduler* scheduler) {
    if (scheduler == scheduler_) return;
    // The id belongs to the old scheduler, so the step is cancelled there before the pointer
    // changes. Pending loads stay in loading_ and go on with the new scheduler; with a null one
    // they wait until another is set.
    if (scheduler_ && stepId_) scheduler_->unscheduleCallback(stepId_);
    stepId_ = 0;
    assignRetained(scheduler_, scheduler);
    if (scheduler_ && !loading_.empty())
        stepId_ = scheduler_->scheduleCallback([this](float) { finishOneLoad(); }, 0.0f, false);
}

Texture2D* TextureCache::addImage(const std::string& path) {
    TextureLoad load;
    load.key = FileUtils::getInstance()->fullPathForFilename(path);
    load.file = path;
    load.format = defaultFormat_;
    // Finds finished textures only. While a background load of the same key is pending, the file
    // is loaded again here.
    if (Texture2D* cached = getTextureForKey(load.key)) return cached;
    return loadTexture(load);
}

Texture2D* TextureCache::addImageAsync(const std::string& path, const TextureCallback& callback) {
    TextureLoad load;
    load.key = FileUtils::getInstance()->fullPathForFilename(path);
    load.file = path;
    load.format = defaultFormat_;
    return loadTextureAsync(load, callback);
}

Texture2D* TextureCache::loadTexture(const TextureLoad& load) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(load.file, bytes)) {
        log("texture: cannot read %s", load.file.c_str());
        return nullptr;
    }
    Image image;
    if (!decoder_.decode(bytes.data(), bytes.size(), load.file, image)) {
        log("texture: %s is not a readable picture", load.file.c_str());
        return nullptr;
    }
    // The transform may change the image in place or refuse it by returning false; an empty
    // transform accepts every picture.
    if (load.transform && !load.transform(image)) {
        log("texture: the picture of %s was refused after decoding", load.file.c_str());
        return nullptr;
    }
    return cacheTexture(load.key, std::move(image), load.format);
}

Texture2D* TextureCache::loadTextureAsync(const TextureLoad& load, const TextureCallback& callback) {
    if (Texture2D* cached = getTextureForKey(load.key)) {
        if (callback) callback(cached);
        return cached;
    }
    const auto pending = loading_.find(load.key);
    if (pending != loading_.end()) {
        // Only the callback of a later request is used: the format, transform and keepExisting of
        // the first request hold for the whole load.
        if (callback) pending->second->waiters.push_back(callback);
        return pending->second->placeholder;
    }
    // Tested before anything is made, so there is no entry or placeholder to undo.
    if (!scheduler_) {
        log("texture: %s cannot load in the background: the texture cache has no scheduler", load.file.c_str());
        if (callback) callback(nullptr);
        return nullptr;
    }

    auto loading = std::make_unique<Loading>();
    loading->placeholder = Texture2D::create();
    // create() returns an autoreleased texture; this reference keeps it alive over the frames the
    // load takes.
    loading->placeholder->retain();
    if (callback) loading->waiters.push_back(callback);
    loading->format = load.format;
    loading->keepExisting = load.keepExisting;
    Texture2D* placeholder = loading->placeholder;
    loading_.emplace(load.key, std::move(loading));
    if (!stepId_) stepId_ = scheduler_->scheduleCallback([this](float) { finishOneLoad(); }, 0.0f, false);

    if (!loader_) loader_ = std::make_unique<AsyncTextureLoader>();
    AsyncTextureLoader::Request request;
    request.key = load.key;
    request.file = load.file;
    request.transform = load.transform;
    // The request carries its own decoder, so a later setMaxImageBytes affects neither this load
    // nor an object the loader thread is using.
    request.decoder = decoder_;
    loader_->push(std::move(request));
    return placeholder;
}

void TextureCache::finishOneLoad() {
    AsyncTextureLoader::Result result;
    if (!loader_ || !loader_->pop(result)) return;
    const auto it = loading_.find(result.key);
    if (it == loading_.end()) return;  // cannot happen: one load per key, each finished once
    // The entry leaves the map before the waiters run, so a callback that asks for the same key
    // again starts from a clean state. Being a local, it also outlives the cache if a callback
    // destroys that.
    std::unique_ptr<Loading> loading = std::move(it->second);
    loading_.erase(it);
    if (loading_.empty() && stepId_) {
        scheduler_->unscheduleCallback(stepId_);
        stepId_ = 0;
    }

    Texture2D* texture = nullptr;
    // A failed load stops at the first test and leaves texture null, which is what the waiters
    // then receive.
    if (result.ok && loading->placeholder->initWithImage(std::move(result.image), loading->format)) {
        texture = loading->placeholder;
        // Without keepExisting, a texture that addImage cached during the load is replaced here;
        // its other holders keep the old one.
        if (!(loading->keepExisting && getTextureForKey(result.key))) assignRetained(textures_[result.key], texture);
    }
    // The waiters may keep the placeholder; otherwise it goes with this frame's pool. Nothing of the cache
    // is touched after the callbacks, which may do anything (even destroy the cache).
    loading->placeholder->autorelease();
    for (const TextureCallback& waiter : loading->waiters) waiter(texture);
}

bool TextureCache::waitForLoadedImage(std::chrono::milliseconds timeout) {
    // With no asynchronous load so far there is no loader, and the answer is false without
    // waiting.
    return loader_ && loader_->waitForResult(timeout);
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    const auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

Texture2D* TextureCache::getLoadingTextureForKey(const std::string& key) const {
    const auto it = loading_.find(key);
    return it == loading_.end() ? nullptr : it->second->placeholder;
}

bool TextureCache::removeTextureForKey(const std::string& key) {
    const auto it = textures_.find(key);
    if (it == textures_.end()) return false;
    // Gives up the cache's reference only; nodes that retain the texture go on drawing it, and the
    // next request for the key loads a new one.
    it->second->release();
    textures_.erase(it);
    return true;
}

size_t TextureCache::removeUnusedTextures() {
    size_t removed = 0;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference. A texture retained by one sprite has 2 and
        // stays, as does a new one whose autorelease is still due.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    return removed;
}

Texture2D* TextureCache::cacheTexture(const std::string& key, Image image, PixelFormat format) {
    Texture2D* texture = Texture2D::createWithImage(std::move(image), format);
    // Must come before textures_[key], which would insert a null entry that later release calls
    // would trip over.
    if (!texture) return nullptr;
    assignRetained(textures_[key], texture);
    return texture;
}

}  // namespace engine
