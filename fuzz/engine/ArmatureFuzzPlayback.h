#pragma once

// What the armature fuzzers do with a file they read: register it, make each armature of modest size and
// play each of its movements for a few frames of odd lengths, so the data model's consumers meet the
// damaged values too.
#include <cstddef>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/armature/ArmatureFileContents.h"
#include "engine/base/AutoreleasePool.h"

namespace fuzz_support {

inline void playArmatures(const engine::ArmatureFileContents& contents) {
    size_t bones = 0, nested = 0;
    for (const auto& armature : contents.armatures) {
        bones += armature->bones.size();
        for (const engine::BoneData& bone : armature->bones)
            for (const engine::DisplayData& display : bone.displays)
                nested += display.displayType == static_cast<int>(engine::DisplayType::Armature);
    }
    // Armatures shown on bones multiply: keep the made trees small.
    if (bones > 200 || nested > 4) return;
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    manager->addFileContents(contents, "fuzz");
    for (const auto& data : contents.armatures) {
        engine::Armature* armature = engine::Armature::create(data->name);
        if (!armature) continue;
        engine::ArmatureAnimation* animation = armature->getAnimation();
        const int count = static_cast<int>(animation->getMovementCount());
        for (int i = 0; i < count && i < 8; ++i) {
            animation->setStartFramePercent(0.25f * static_cast<float>(i % 3));
            animation->playWithIndex(i, i % 2 ? 3 : -1, i % 3 ? -1 : 7, i % 3 - 1, i % 2 ? 10000 : 27);
            for (float dt : {0.0f, 0.016f, 0.5f, 3.0f}) armature->update(dt);
        }
    }
    engine::AutoreleasePool::getCurrent().clear();
    engine::ArmatureDataManager::destroyInstance();
}

}  // namespace fuzz_support
