/*
 * Thin front for hue-shifted armatures: calls about armature files go to the reader it owns, and a
 * call about a lone sheet goes straight to the hue-aware frame cache. It keeps no record of its
 * own of what is loaded, so the finish and purge answers come from the reader. Both load calls
 * change a setting on the engine's manager that stays changed after they return.
 */
#include "src/engine_ext/HueArmatureDataManager.h"

#include "engine/armature/ArmatureDataManager.h"
#include "src/common/RuntimeServices.h"
#include "src/engine_ext/HueSpriteFrameCache.h"

HueArmatureDataManager* HueArmatureDataManager::getInstance() {
    return RuntimeServices::Find(&RuntimeServices::hueArmatureDataManager, "HueArmatureDataManager::getInstance");
}

HueArmatureDataManager::HueArmatureDataManager(engine::ArmatureDataManager& manager, engine::Scheduler* scheduler)
    : m_manager(manager), m_reader(manager, scheduler) {}

void HueArmatureDataManager::addArmatureFileInfoUseHsl(const char* file, int hue, int saturation, int lightness) {
    m_manager.setAutoLoadSpriteFile(true);
    m_reader.addDataFromFileUseHsl(file, hue, saturation, lightness);
}

void HueArmatureDataManager::addArmatureFileInfoAsyncUseHsl(const char* file, engine::Ref* target,
                                                            const std::function<void(float)>& callback, int hue,
                                                            int saturation, int lightness) {
    // Must come before the reader call, which copies this flag into the request; with the flag
    // off, the parsed file would get no sheets when it is taken up.
    m_manager.setAutoLoadSpriteFile(true);
    m_reader.addDataFromFileAsyncUseHsl(file, target, callback, hue, saturation, lightness);
}

bool HueArmatureDataManager::IsArmatureLoadFinish(const char* file, int hue, int saturation, int lightness) {
    return m_reader.IsArmatureLoadFinish(file, hue, saturation, lightness);
}

bool HueArmatureDataManager::TryPurgeArmature(const char* file, int hue, int saturation, int lightness) {
    return m_reader.TryPurgeArmature(file, hue, saturation, lightness);
}

void HueArmatureDataManager::addSpriteFrameFromFileUseHsl(const char* sheet, const char* texture, int hue,
                                                          int saturation, int lightness) {
    HueSpriteFrameCache::getInstance()->addSpriteFramesWithFileUseHsl(sheet, texture, hue, saturation, lightness);
}
