/*
 * Keeps armature, animation and texture records in three maps keyed by name and stamps each entry
 * with the file that brought it, so that a file's records can be swept out together. Loading goes
 * from the extension check through a reader to addFileContents, then marks the file loaded and
 * works out its sheet paths. registryMutex_ is not recursive: code that holds it must not call a
 * method that takes it. Loading and removal therefore lock in short blocks and talk to the sprite
 * frame cache outside them.
 */
#include "engine/armature/ArmatureDataManager.h"

#include "engine/armature/ArmatureJsonReader.h"
#include "engine/armature/ArmatureXmlReader.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/sprites/SpriteFrameCache.h"

namespace engine {

namespace {

// Created on first use and null again after destroyInstance, so a later getInstance starts with
// empty registries.
ArmatureDataManager* instance = nullptr;

// Returns the shared pointer by value, copied while the caller holds the lock, so the record
// outlives a later replacement or removal. An unknown name gives a null pointer.
template <typename Map>
auto findData(const Map& map, const std::string& name) -> decltype(map.begin()->second.data) {
    auto found = map.find(name);
    return found == map.end() ? nullptr : found->second.data;
}

// The caller holds the lock. Going on from the iterator that erase returns keeps the walk valid
// after a removal. Entries match by the file stored at their last registration.
template <typename Map>
void eraseFromFile(Map& map, const std::string& file) {
    for (auto it = map.begin(); it != map.end();) it = it->second.configFile == file ? map.erase(it) : std::next(it);
}

// The dot and the case are kept: "hero.v2.json" gives ".json", while "hero.JSON" gives ".JSON",
// which addArmatureFileInfo turns down.
std::string extensionOf(const std::string& file) {
    size_t dot = file.rfind('.');
    return dot == std::string::npos ? std::string() : file.substr(dot);
}

}  // namespace

ArmatureDataManager* ArmatureDataManager::getInstance() {
    if (!instance) instance = new ArmatureDataManager();
    return instance;
}

// Deleting null does nothing, so a repeated call is harmless. Pointers kept from getInstance
// dangle afterwards, but records held through shared pointers live on.
void ArmatureDataManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

void ArmatureDataManager::addArmatureData(const std::string& name, std::shared_ptr<ArmatureData> data,
                                          const std::string& configFile) {
    // A null record is dropped, leaving whatever the name already holds in place.
    if (!data) return;
    std::lock_guard<std::mutex> lock(registryMutex_);
    // Record and file are replaced together: a name brought by a.json and then by b.json goes away
    // with b.json, not with a.json.
    armatures_[name] = {std::move(data), configFile};
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return findData(armatures_, name);
}

void ArmatureDataManager::removeArmatureData(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex_);
    armatures_.erase(name);
}

void ArmatureDataManager::addAnimationData(const std::string& name, std::shared_ptr<AnimationData> data,
                                           const std::string& configFile) {
    if (!data) return;
    std::lock_guard<std::mutex> lock(registryMutex_);
    animations_[name] = {std::move(data), configFile};
}

std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(const std::string& name) const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return findData(animations_, name);
}

void ArmatureDataManager::removeAnimationData(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex_);
    animations_.erase(name);
}

void ArmatureDataManager::addTextureData(const std::string& name, std::shared_ptr<TextureData> data,
                                         const std::string& configFile) {
    if (!data) return;
    std::lock_guard<std::mutex> lock(registryMutex_);
    textures_[name] = {std::move(data), configFile};
}

std::shared_ptr<const TextureData> ArmatureDataManager::getTextureData(const std::string& name) const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return findData(textures_, name);
}

void ArmatureDataManager::removeTextureData(const std::string& name) {
    std::lock_guard<std::mutex> lock(registryMutex_);
    textures_.erase(name);
}

// Takes no lock because each add method does; holding it here would deadlock. The pointers must
// not be null, since the names are read before the add methods can check.
void ArmatureDataManager::addFileContents(const ArmatureFileContents& contents, const std::string& configFile) {
    for (const auto& armature : contents.armatures) addArmatureData(armature->name, armature, configFile);
    for (const auto& animation : contents.animations) addAnimationData(animation->name, animation, configFile);
    for (const auto& texture : contents.textures) addTextureData(texture->name, texture, configFile);
}

size_t ArmatureDataManager::getArmatureCount() const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return armatures_.size();
}

size_t ArmatureDataManager::getAnimationCount() const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return animations_.size();
}

size_t ArmatureDataManager::getTextureCount() const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    return textures_.size();
}

void ArmatureDataManager::addSpriteSheet(const std::string& configFile, const std::string& sheet,
                                         const std::string& picture) {
    std::lock_guard<std::mutex> lock(registryMutex_);
    // Creates the file's record when there is none, with loaded still false, so naming a sheet
    // does not make the file count as loaded.
    files_[configFile].sheets.emplace_back(sheet, picture);
}

std::vector<ArmatureDataManager::SheetPair> ArmatureDataManager::getSpriteSheets(const std::string& configFile) const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    auto found = files_.find(configFile);
    return found == files_.end() ? std::vector<SheetPair>() : found->second.sheets;
}

bool ArmatureDataManager::isArmatureFileLoaded(const std::string& file) const {
    std::lock_guard<std::mutex> lock(registryMutex_);
    auto found = files_.find(file);
    return found != files_.end() && found->second.loaded;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& file, float positionReadScale) {
    // A repeated call with another positionReadScale changes nothing until the file is removed.
    if (isArmatureFileLoaded(file)) return true;
    const std::string extension = extensionOf(file);
    const bool isJson = extension == ".ExportJson" || extension == ".json";
    if (!isJson && extension != ".xml") {
        log("ArmatureDataManager: %s is neither a JSON export nor an XML armature file", file.c_str());
        return false;
    }
    const std::string text = FileUtils::getInstance()->getStringFromFile(file);
    // The reader fills this local, so a failed read leaves the registries as they were.
    ArmatureFileContents contents;
    std::string reason;
    const std::string folder = armatureFileFolder(file);
    const ArmatureReadOptions options{positionReadScale, folder};
    const bool read = isJson ? ArmatureJsonReader::read(text.data(), text.size(), options, contents, reason)
                             : ArmatureXmlReader::read(text.data(), text.size(), options, contents, reason);
    if (!read) {
        log("ArmatureDataManager: cannot load %s: %s", file.c_str(), reason.c_str());
        return false;
    }
    addFileContents(contents, file);
    {
        // The lock must end with this block because addSpriteSheet below takes it again. Clearing
        // drops pairs recorded under this file before the load, which would otherwise stay ahead
        // of the ones added next.
        std::lock_guard<std::mutex> lock(registryMutex_);
        FileRecord& record = files_[file];
        record.loaded = true;
        record.sheets.clear();
    }
    for (const std::string& name : contents.spriteSheets) {
        const std::string sheet = armatureSheetPath(folder, name, ".plist");
        const std::string picture = armatureSheetPath(folder, name, ".png");
        // The pair is recorded even with auto-loading off, so getSpriteSheets can still tell a
        // caller what to load.
        addSpriteSheet(file, sheet, picture);
        if (autoLoadSpriteFile_) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, picture);
    }
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& file) {
    std::vector<SheetPair> sheets;
    {
        std::lock_guard<std::mutex> lock(registryMutex_);
        eraseFromFile(armatures_, file);
        eraseFromFile(animations_, file);
        eraseFromFile(textures_, file);
        auto found = files_.find(file);
        if (found != files_.end()) {
            // Copied out before the record is erased, so that the cache can be told once the lock
            // is released.
            sheets = found->second.sheets;
            files_.erase(found);
        }
    }
    for (const SheetPair& sheet : sheets) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(sheet.first);
}

}  // namespace engine
