#pragma once

#include <string>
#include <vector>

#include "engine/armature/BaseData.h"

namespace engine {

// Easing curves of key frames and movements. Values outside -1..30 play as Linear; CustomEasing (curve
// points the binary form does not carry) plays as Linear too.
enum class TweenType {
    CustomEasing = -1,
    Linear = 0,
    SineEaseIn,
    SineEaseOut,
    SineEaseInOut,
    QuadEaseIn,
    QuadEaseOut,
    QuadEaseInOut,
    CubicEaseIn,
    CubicEaseOut,
    CubicEaseInOut,
    QuartEaseIn,
    QuartEaseOut,
    QuartEaseInOut,
    QuintEaseIn,
    QuintEaseOut,
    QuintEaseInOut,
    ExpoEaseIn,
    ExpoEaseOut,
    ExpoEaseInOut,
    CircEaseIn,
    CircEaseOut,
    CircEaseInOut,
    ElasticEaseIn,
    ElasticEaseOut,
    ElasticEaseInOut,
    BackEaseIn,
    BackEaseOut,
    BackEaseInOut,
    BounceEaseIn,
    BounceEaseOut,
    BounceEaseInOut,
};

// One key frame of one bone: its pose (relative to the bone's rest pose), the easing towards the next
// key frame, the display shown from it (-1: none), its blend type (kept, drawn as normal), whether it
// tweens to the next key frame (else it holds until then), its event name (empty for none) and where it
// sits on the movement's frame line (frameID). `duration` is only meaningful in old data, which stores
// durations instead of frame indexes; readers turn those into frame indexes.
struct FrameData : BaseData {
    int tweenEasing = static_cast<int>(TweenType::Linear);
    int displayIndex = 0;
    int blendType = 0;
    bool isTween = true;
    std::string event;
    int frameID = 0;
    int duration = 1;

    bool operator==(const FrameData& o) const {
        return BaseData::operator==(o) && tweenEasing == o.tweenEasing && displayIndex == o.displayIndex &&
               blendType == o.blendType && isTween == o.isTween && event == o.event && frameID == o.frameID;
    }
};

// The key frames of one bone in one movement, in time order, and the bone's delay (a fraction of the
// movement by which the bone lags behind).
struct MovementBoneData {
    std::string name;
    float delay = 0.0f;
    std::vector<FrameData> frames;

    bool operator==(const MovementBoneData& o) const {
        return name == o.name && delay == o.delay && frames == o.frames;
    }
};

// One movement ("idle", "walk", ...): its length in frames, the frames it takes when played (tween
// duration), the frames of the blend into it, its speed scale, whether it loops, its easing over a whole
// pass, and the key frames of each bone it moves.
struct MovementData {
    std::string name;
    int duration = 0;
    int durationTween = 0;
    int durationTo = 0;
    float scale = 1.0f;
    bool loop = true;
    int tweenEasing = static_cast<int>(TweenType::Linear);
    std::vector<MovementBoneData> bones;

    const MovementBoneData* getMovementBoneData(const std::string& boneName) const;
    bool operator==(const MovementData& o) const {
        return name == o.name && duration == o.duration && durationTween == o.durationTween &&
               durationTo == o.durationTo && scale == o.scale && loop == o.loop && tweenEasing == o.tweenEasing &&
               bones == o.bones;
    }
};

// The movements of one armature, registered by name (usually the armature's) with the data manager;
// movements in file order, which is the order playWithIndex counts.
struct AnimationData {
    std::string name;
    std::vector<MovementData> movements;

    const MovementData* getMovement(const std::string& movementName) const;
    bool operator==(const AnimationData& o) const { return name == o.name && movements == o.movements; }
};

}  // namespace engine
