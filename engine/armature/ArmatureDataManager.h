#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/armature/ArmatureFileContents.h"

namespace engine {

// The registries of the armature system: armatures, animations and picture records by name (a record
// added under a name already registered replaces it), which records and sprite sheets each armature file
// brought, and the loading of armature files in their text forms (JSON export, XML).
//
// One process-wide instance (getInstance / destroyInstance, started and stopped with the other engine
// managers). The registries are guarded by registryMutex_, so a loader thread may register what it read
// while the main thread plays armatures; loading files and their sheets is main-thread work.
class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance();

    ArmatureDataManager(const ArmatureDataManager&) = delete;
    ArmatureDataManager& operator=(const ArmatureDataManager&) = delete;

    // `configFile` (may be empty) is the armature file the record came from, so that
    // removeArmatureFileInfo can take it away again.
    void addArmatureData(const std::string& name, std::shared_ptr<ArmatureData> data,
                         const std::string& configFile = std::string());
    std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
    void removeArmatureData(const std::string& name);
    void addAnimationData(const std::string& name, std::shared_ptr<AnimationData> data,
                          const std::string& configFile = std::string());
    std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;
    void removeAnimationData(const std::string& name);
    void addTextureData(const std::string& name, std::shared_ptr<TextureData> data,
                        const std::string& configFile = std::string());
    std::shared_ptr<const TextureData> getTextureData(const std::string& name) const;
    void removeTextureData(const std::string& name);
    // Every record of a file's contents, each under its own name.
    void addFileContents(const ArmatureFileContents& contents, const std::string& configFile);
    size_t getArmatureCount() const;
    size_t getAnimationCount() const;
    size_t getTextureCount() const;

    // The sprite sheets of an armature file: (sheet file, picture file) pairs in file order.
    using SheetPair = std::pair<std::string, std::string>;
    void addSpriteSheet(const std::string& configFile, const std::string& sheet, const std::string& picture);
    std::vector<SheetPair> getSpriteSheets(const std::string& configFile) const;

    // Whether loading a file also loads the sprite sheets it names (on unless set).
    void setAutoLoadSpriteFile(bool autoLoad) { autoLoadSpriteFile_ = autoLoad; }
    bool isAutoLoadSpriteFile() const { return autoLoadSpriteFile_; }

    // Reads an armature file in JSON export form (".ExportJson", ".json") or XML form (".xml") through the
    // file utilities once, registers its records and, with auto-loading on, loads its sprite sheets into
    // the sprite frame cache (each sheet is the file's folder + the name before its last "." + ".plist",
    // its picture the same with ".png"). False, with a log line, when the file cannot be read or parsed
    // (nothing is registered then); true at once for a file already loaded.
    bool addArmatureFileInfo(const std::string& file, float positionReadScale = 1.0f);
    bool isArmatureFileLoaded(const std::string& file) const;
    // Takes away the records a file registered (those since replaced by another file stay), its sheets'
    // frames from the sprite frame cache and the file from the loaded set.
    void removeArmatureFileInfo(const std::string& file);

private:
    ArmatureDataManager() = default;
    ~ArmatureDataManager() = default;

    struct FileRecord {
        bool loaded = false;
        std::vector<SheetPair> sheets;
    };
    template <typename T>
    struct Entry {
        std::shared_ptr<T> data;
        std::string configFile;
    };

    mutable std::mutex registryMutex_;  // guards the three registries and files_
    std::map<std::string, Entry<ArmatureData>> armatures_;
    std::map<std::string, Entry<AnimationData>> animations_;
    std::map<std::string, Entry<TextureData>> textures_;
    std::map<std::string, FileRecord> files_;
    bool autoLoadSpriteFile_ = true;  // main thread
};

}  // namespace engine
