/*
 * Converts key frames between durations and frame indexes, and straightens rotations stored by
 * older data versions. Readers call the fixups once per bone, after all its frames are read; the
 * distance function serves the way back to durations.
 */
#include "engine/armature/ArmatureVersion.h"

#include <algorithm>
#include <climits>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Moves `earlier` by 2 pi towards `later` when they are more than pi apart.
// The whole part of a running total of durations, held within int range.
int frameIndexAt(float total) {
    // The negated test also catches NaN, whose cast to int would be undefined.
    if (!(total > -2147483520.0f)) return -2147483647 - 1;
    if (total >= 2147483520.0f) return 2147483647;
    return static_cast<int>(total);
}

void shortenTurn(float& earlier, float later) {
    const float difference = later - earlier;
    if (difference < -kPi || difference > kPi) earlier += difference < 0.0f ? -2.0f * kPi : 2.0f * kPi;
}

}  // namespace

void applyFrameVersionFixups(MovementBoneData& bone, float dataVersion) {
    std::vector<FrameData>& frames = bone.frames;
    const bool durations = dataVersion < kArmatureVersionFrameIndex;
    float total = 0.0f;
    if (durations) {
        for (FrameData& frame : frames) {
            frame.frameID = frameIndexAt(total);
            total += static_cast<float>(frame.duration);
        }
    }
    if (dataVersion < kArmatureVersionShortSkews) {
        // Runs backwards so each frame meets its already moved successor: 0, 3, 6.5 becomes 6.28,
        // 9.28, 6.5.
        for (size_t i = frames.size(); i-- > 1;) {
            shortenTurn(frames[i - 1].skewX, frames[i].skewX);
            shortenTurn(frames[i - 1].skewY, frames[i].skewY);
        }
    }
    if (durations && !frames.empty()) {
        FrameData last = frames.back();
        last.frameID = frameIndexAt(total);
        frames.push_back(last);
    }
}

int armatureFrameDistance(const FrameData& from, const FrameData& next) {
    // Widened first, because the difference of two ints can overflow int.
    const long long distance = static_cast<long long>(next.frameID) - from.frameID;
    return static_cast<int>(std::clamp<long long>(distance, INT_MIN, INT_MAX));
}

}  // namespace engine
