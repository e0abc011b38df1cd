/*
 * Finds a bone by scanning in file order, so the first duplicate wins.
 */
#include "engine/armature/ArmatureData.h"

namespace engine {

const BoneData* ArmatureData::getBoneData(const std::string& boneName) const {
    for (const BoneData& bone : bones)
        if (bone.name == boneName) return &bone;
    return nullptr;
}

}  // namespace engine
