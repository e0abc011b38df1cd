#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/armature/AnimationData.h"
#include "engine/armature/ArmatureEventListener.h"

namespace engine {

class AnimationNotify;
class Armature;
class Bone;

// Arguments of play that stand for "the movement's own value".
constexpr int kArmatureOwnValue = -1;
// The easing argument that stands for "the movement's own easing" (the upper end of the easing range).
constexpr int kArmatureOwnEasing = 10000;
// Key frames advance this many frames a second at speed scale 1.
constexpr float kArmatureFramesPerSecond = 60.0f;

// Plays an armature's movements. Time enters only through update(dt): frames advance
// dt x 60 x speed scale x the movement's scale.
//
// play(name, durationTo, durationTween, loop, tweenEasing):
//   durationTo     frames of the blend from the current pose into the movement's first pose; any negative
//                  value: the movement's own ("to").
//   durationTween  frames one pass of the movement takes; any negative value: the movement's own ("drTW"),
//                  and when that is 0 or less, its length ("dr"). The key frames are spread over it.
//   loop           0: once; above 0: looping; any negative value: the movement's own ("lp").
//   tweenEasing    easing bent over a whole pass of a movement played once (looping passes stay linear);
//                  10000 (kArmatureOwnEasing) or above: the movement's own ("twE"); below -1: linear.
// So play(name, -1, -1, -1, 10000) plays a movement as its data says.
//
// The playback window (start, end as fractions of the movement, 0 and 1 unless set; taken by the next play)
// stretches a pass by 1 / (end - start) when end > start; a pass starts at start, ends when its progress
// reaches end, and a loop starts over at start. Every bone applies the same window to its own progress
// (its progress lags by its delay).
//
// A movement with a single frame (length 1 or less) completes as soon as it starts, looping or not.
// Bones without key frames in the movement are hidden (unless they ignore the movement data) and stay at
// rest. Events go to the listener and to the notify (see ArmatureEventListener and AnimationNotify): the
// notify hears SetAnimNotifyStop(false) at Start, SetAnimNotifyStop(true) at Complete, and each frame event.
class ArmatureAnimation {
public:
    explicit ArmatureAnimation(Armature* armature);

    void setAnimationData(std::shared_ptr<const AnimationData> data);
    const AnimationData* getAnimationData() const { return data_.get(); }

    // Nothing happens for a movement the animation does not have.
    void play(const std::string& name, int durationTo = kArmatureOwnValue, int durationTween = kArmatureOwnValue,
              int loop = kArmatureOwnValue, int tweenEasing = kArmatureOwnEasing);
    // By the movement's index in file order.
    void playWithIndex(int index, int durationTo = kArmatureOwnValue, int durationTween = kArmatureOwnValue,
                       int loop = kArmatureOwnValue, int tweenEasing = kArmatureOwnEasing);
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    // Ends the movement where it stands; no event.
    void stop();

    void setSpeedScale(float scale) { speedScale_ = scale; }
    float getSpeedScale() const { return speedScale_; }
    // The window: the start is taken modulo 1 (and the end raised to it), the end capped at 1 and raised to
    // the start.
    void setStartFramePercent(float start);
    void setEndFramePercent(float end);
    float getStartFramePercent() const { return windowStart_; }
    float getEndFramePercent() const { return windowEnd_; }

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    bool isComplete() const { return complete_; }
    const std::string& getCurrentMovementID() const;
    size_t getMovementCount() const { return data_ ? data_->movements.size() : 0; }
    // Progress of the current pass, 0..1.
    float getCurrentPercent() const;
    bool isLooping() const { return loop_; }
    float getPassFrames() const { return passFrames_; }

    void setEventListener(ArmatureEventListener* listener) { listener_ = listener; }
    void setNotify(AnimationNotify* notify) { notify_ = notify; }

    void update(float dt);

private:
    struct Track {
        Bone* bone;
        const MovementBoneData* data;  // null: the bone has no key frames in this movement
        BaseData blendFrom;
        bool hasEvents;
    };
    struct Event {
        bool movement;
        MovementEventType type;
        Bone* bone;
        std::string name;
        int frameIndex;
    };

    void buildTracks();
    // Sets every bone's pose at `percent` of the movement (0..1, after easing).
    void applyPose(float percent, float blend);
    float bonePercent(const Track& track, float percent) const;
    BaseData sampleBone(const Track& track, float keyFrame, int& displayIndex, int& zOrder) const;
    // Frame events of every bone between two points of one pass; `inclusive` counts the first point too.
    void raiseFrameEvents(float fromPercent, float toPercent, bool inclusive);
    void begin();
    void advance(float frames);
    float eased(float percent) const;
    void queueMovementEvent(MovementEventType type);
    void deliverEvents();

    Armature* armature_;  // the owner
    std::shared_ptr<const AnimationData> data_;
    const MovementData* movement_ = nullptr;
    std::vector<Track> tracks_;
    std::vector<Event> events_;
    ArmatureEventListener* listener_ = nullptr;
    AnimationNotify* notify_ = nullptr;

    float speedScale_ = 1.0f;
    float windowStart_ = 0.0f;
    float windowEnd_ = 1.0f;
    bool paused_ = false;
    bool playing_ = false;
    bool complete_ = false;
    bool started_ = false;
    bool loop_ = false;
    bool singleFrame_ = false;
    int tweenEasing_ = 0;
    float blendFrames_ = 0.0f;
    float blendElapsed_ = 0.0f;
    float passFrames_ = 0.0f;  // the stretched length of a whole movement, in frames
    float passStart_ = 0.0f;   // the window, fixed at play
    float passEnd_ = 1.0f;
    float frame_ = 0.0f;  // where the movement stands, in frames of passFrames_
};

}  // namespace engine
