#pragma once

#include <functional>

#include "src/engine_ext/HueArmatureDataReader.h"

namespace engine {
class ArmatureDataManager;
class Ref;
class Scheduler;
}  // namespace engine

// The hue-aware side of the armature data manager: armature files loaded with a hue (their records go
// to the engine's manager, their sheets are cut from hue-shifted textures), at once or on the loader
// thread, whether a hue's pictures have arrived, and purging a hue's pictures nothing shows. Armatures
// of the hue (engine::Armature::create with the hue) then show the hue's frames.
//
// The runtime owns the one instance (getInstance reads it); tests make their own. Main thread only.
class HueArmatureDataManager {
public:
    static HueArmatureDataManager* getInstance();

    HueArmatureDataManager(engine::ArmatureDataManager& manager, engine::Scheduler* scheduler);

    // Both switch the engine manager's sheet loading with the data on first.
    void addArmatureFileInfoUseHsl(const char* file, int hue, int saturation, int lightness);
    void addArmatureFileInfoAsyncUseHsl(const char* file, engine::Ref* target,
                                        const std::function<void(float)>& callback, int hue, int saturation,
                                        int lightness);
    bool IsArmatureLoadFinish(const char* file, int hue, int saturation, int lightness);
    bool TryPurgeArmature(const char* file, int hue, int saturation, int lightness);
    // A sheet cut from `texture` turned by `hue`, through the hue-aware sprite frame cache.
    void addSpriteFrameFromFileUseHsl(const char* sheet, const char* texture, int hue, int saturation, int lightness);

    HueArmatureDataReader& GetReader() { return m_reader; }

private:
    engine::ArmatureDataManager& m_manager;
    HueArmatureDataReader m_reader;
};
