/*
 * Looks up movements, and bone tracks within a movement, by linear scan; the first exact name
 * wins, and the pointer returned points into the vector searched.
 */
#include "engine/armature/AnimationData.h"

namespace engine {

const MovementBoneData* MovementData::getMovementBoneData(const std::string& boneName) const {
    for (const MovementBoneData& bone : bones)
        if (bone.name == boneName) return &bone;
    return nullptr;
}

const MovementData* AnimationData::getMovement(const std::string& movementName) const {
    for (const MovementData& movement : movements)
        if (movement.name == movementName) return &movement;
    return nullptr;
}

}  // namespace engine
