#pragma once

#include "engine/armature/AnimationData.h"

namespace engine {

// Data versions at which the stored form of armature files changed. The version of a read starts at
// kArmatureDefaultVersion and each armature record sets it; the animations after them are read with the
// last armature's version. Each read keeps its own version.
constexpr float kArmatureDefaultVersion = 0.3f;
// From this version key frames carry their frame index; older ones carry their duration in frames.
constexpr float kArmatureVersionFrameIndex = 0.3f;
// From this version key frame skews already take the short way round between two key frames.
constexpr float kArmatureVersionShortSkews = 1.0f;

// Brings the key frames of one bone, as read, to the current form: old durations become frame indexes
// (each the whole part of the sum of the durations before it) with a copy of the last frame appended at
// the total; older skews are moved by 2 pi where two key frames differ by more than pi, so a rotation
// never turns the long way round.
void applyFrameVersionFixups(MovementBoneData& bone, float dataVersion);
// The duration that brings `from` to `next` (what old data stores), held within int range.
int armatureFrameDistance(const FrameData& from, const FrameData& next);

}  // namespace engine
