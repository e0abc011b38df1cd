/*
 * Fills a name-to-frame map from sprite sheets and serves lookups from it. Loading a sheet file
 * resolves its full path, returns at once if that path is in the loaded set, then parses the
 * property list, finds the texture and hands both to addSpriteFramesWithDictionary, which
 * validates through SpriteSheetReader before it touches the maps. Dropping a frame drops its
 * aliases with it, and the loaded set decides whether a later request reads the file again.
 * Nothing here locks the containers.
 */
#include "engine/sprites/SpriteFrameCache.h"

#include <vector>

#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/plist/PlistReader.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteSheetReader.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

namespace engine {

namespace {

SpriteFrameCache* s_instance = nullptr;

// "a/b.plist" -> "a/b.png"; a name without an extension gets one.
std::string pictureBeside(const std::string& sheet) {
    // Only a dot after the last slash starts an extension: "v1.2/hero" has its dot in the
    // directory and gives "v1.2/hero.png", where cutting at the dot would give "v1.png".
    const size_t slash = sheet.find_last_of("/\\");
    const size_t dot = sheet.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? sheet.substr(0, dot) : sheet) + ".png";
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
    if (!s_instance) s_instance = new SpriteFrameCache();
    return s_instance;
}

void SpriteFrameCache::destroyInstance() {
    delete s_instance;
    s_instance = nullptr;
}

void SpriteFrameCache::setInstance(std::unique_ptr<SpriteFrameCache> cache) {
    delete s_instance;
    s_instance = cache.release();
}

SpriteFrameCache::~SpriteFrameCache() {
    for (auto& entry : frames_) entry.second->release();
}

bool SpriteFrameCache::readSheet(const std::string& path, PlistValue& out) {
    std::vector<unsigned char> bytes;
    if (!FileUtils::getInstance()->getFileData(path, bytes)) {
        log("SpriteFrameCache: cannot read %s", path.c_str());
        return false;
    }
    std::string error;
    if (!PlistReader::parse(reinterpret_cast<const char*>(bytes.data()), bytes.size(), out, error)) {
        log("SpriteFrameCache: %s is no property list: %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet) {
    FileUtils* files = FileUtils::getInstance();
    const std::string fullPath = files->fullPathForFilename(sheet);
    if (loadedSheets_.count(fullPath)) return true;
    PlistValue dictionary;
    if (!readSheet(sheet, dictionary)) return false;
    const std::string named = SpriteSheetReader::textureFileName(dictionary);
    const std::string picture = named.empty() ? pictureBeside(sheet) : files->fullPathFromRelativeFile(named, fullPath);
    Texture2D* texture = TextureCache::getInstance()->addImage(picture);
    if (!texture) {
        log("SpriteFrameCache: no texture %s for %s", picture.c_str(), sheet.c_str());
        return false;
    }
    if (!addSpriteFramesWithDictionary(dictionary, texture)) return false;
    // Recorded last, so a sheet that failed at any step above is tried again on the next call.
    loadedSheets_.insert(fullPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance()->addImage(textureFile);
    if (!texture) {
        log("SpriteFrameCache: no texture %s for %s", textureFile.c_str(), sheet.c_str());
        return false;
    }
    return addSpriteFramesWithFile(sheet, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheet, Texture2D* texture) {
    const std::string fullPath = FileUtils::getInstance()->fullPathForFilename(sheet);
    // The texture plays no part in this test: a second load of the same sheet with another texture
    // returns true and adds nothing.
    if (loadedSheets_.count(fullPath)) return true;
    PlistValue dictionary;
    if (!readSheet(sheet, dictionary) || !addSpriteFramesWithDictionary(dictionary, texture)) return false;
    loadedSheets_.insert(fullPath);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const PlistValue& sheet, Texture2D* texture,
                                                     const std::string& keySuffix, bool replaceExisting) {
    if (!texture) {
        log("SpriteFrameCache: a sheet without a texture");
        return false;
    }
    SheetContents contents;
    std::string error;
    // Frame rectangles are checked against the texture's pixel size, so the texture has to be
    // loaded first. All frames are parsed before the loop below changes a map.
    if (!SpriteSheetReader::read(sheet, texture->getPixelsWide(), texture->getPixelsHigh(), contents, error)) {
        log("SpriteFrameCache: sheet refused: %s", error.c_str());
        return false;
    }
    for (const SheetFrame& parsed : contents.frames) {
        const std::string key = parsed.name + keySuffix;
        // With keySuffix "_b", a frame "hero" with the alias "h" is stored as "hero_b" and also
        // found as "h_b". When a cached frame is kept, the sheet's aliases are still set, and an
        // alias already known is pointed at this key.
        if (replaceExisting || !frames_.count(key)) {
            addSpriteFrame(SpriteFrame::createWithTexture(texture, parsed.rect, parsed.rotated, parsed.offset,
                                                          parsed.originalSize),
                           key);
        }
        for (const std::string& alias : parsed.aliases) aliases_[alias + keySuffix] = key;
    }
    return true;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    // Refused before operator[] could make an entry, so the map holds no null frame; the loops
    // that release frames or ask their reference count rely on that.
    if (!frame) return;
    SpriteFrame*& slot = frames_[name];
    assignRetained(slot, frame);
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    // A frame's own name wins over an alias spelled the same.
    auto it = frames_.find(name);
    if (it != frames_.end()) return it->second;
    const auto alias = aliases_.find(name);
    if (alias == aliases_.end()) return nullptr;
    it = frames_.find(alias->second);
    return it == frames_.end() ? nullptr : it->second;
}

bool SpriteFrameCache::isSheetLoaded(const std::string& sheet) const {
    return loadedSheets_.count(FileUtils::getInstance()->fullPathForFilename(sheet)) != 0;
}

void SpriteFrameCache::removeLoadedSheet(const std::string& sheet) {
    loadedSheets_.erase(FileUtils::getInstance()->fullPathForFilename(sheet));
}

// An unknown key leaves the aliases alone too. The cache gives up only its own reference, so a
// frame retained elsewhere lives on.
void SpriteFrameCache::eraseFrame(const std::string& key) {
    const auto it = frames_.find(key);
    if (it == frames_.end()) return;
    it->second->release();
    frames_.erase(it);
    for (auto alias = aliases_.begin(); alias != aliases_.end();) {
        alias = alias->second == key ? aliases_.erase(alias) : std::next(alias);
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    for (auto& entry : frames_) entry.second->release();
    frames_.clear();
    aliases_.clear();
    loadedSheets_.clear();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    const auto alias = aliases_.find(name);
    eraseFrame(alias == aliases_.end() ? name : alias->second);
    loadedSheets_.clear();
}

// The names come from reading the file again, so it must still be readable: otherwise the frames
// and the loaded mark both stay. They are used without a suffix, so frames stored with one are not
// reached.
void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& sheet) {
    PlistValue dictionary;
    if (!readSheet(sheet, dictionary)) return;
    const PlistValue* frames = dictionary.find("frames");
    if (frames) {
        for (const PlistValue::Entry& entry : frames->asDictionary()) eraseFrame(entry.first);
    }
    removeLoadedSheet(sheet);
}

void SpriteFrameCache::removeSpriteFramesFromTexture(Texture2D* texture) {
    // Keys are gathered first because eraseFrame removes from frames_, which would invalidate the
    // iterator of the loop over it.
    std::vector<std::string> keys;
    for (const auto& entry : frames_) {
        if (entry.second->getTexture() == texture) keys.push_back(entry.first);
    }
    for (const std::string& key : keys) eraseFrame(key);
    if (!keys.empty()) loadedSheets_.clear();
}

bool SpriteFrameCache::removeUnusedSpriteFrames() {
    std::vector<std::string> keys;
    for (const auto& entry : frames_) {
        // A count of 1 is the cache's own reference; an alias holds none, so it does not protect a
        // frame.
        if (entry.second->getReferenceCount() == 1) keys.push_back(entry.first);
    }
    for (const std::string& key : keys) eraseFrame(key);
    if (!keys.empty()) loadedSheets_.clear();
    return !keys.empty();
}

bool SpriteFrameCache::removeUnusedSpriteFramesFromDictionary(const PlistValue& sheet, const std::string& keySuffix) {
    const PlistValue* frames = sheet.find("frames");
    if (!frames) return false;
    std::vector<std::string> keys;
    for (const PlistValue::Entry& entry : frames->asDictionary()) {
        const std::string key = entry.first + keySuffix;
        const auto it = frames_.find(key);
        // Names that are not cached, or whose frame is in use elsewhere, are passed over, so the
        // result can be false for a sheet with cached frames.
        if (it != frames_.end() && it->second->getReferenceCount() == 1) keys.push_back(key);
    }
    for (const std::string& key : keys) eraseFrame(key);
    return !keys.empty();
}

}  // namespace engine
