#pragma once

#include <string>

namespace engine {

class Armature;
class Bone;

enum class MovementEventType { Start, Complete, LoopComplete };

// Told of an armature animation's events, from the armature's update on the main thread, after the
// frame's poses are set (so a listener may play another movement). Start: a movement got past its blend
// and began (first pass only); Complete: a movement that does not loop (or has a single frame) ended;
// LoopComplete: a looping movement finished a pass and starts over. Frame events carry the name a key
// frame holds, its frame index and the bone.
class ArmatureEventListener {
public:
    virtual ~ArmatureEventListener() = default;
    virtual void onMovementEvent(Armature* armature, MovementEventType type, const std::string& movementName) = 0;
    virtual void onFrameEvent(Bone* bone, const std::string& eventName, int frameIndex) = 0;
};

}  // namespace engine
