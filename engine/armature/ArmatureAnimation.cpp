/*
 * Plays movements on an armature's bones. play picks the movement, fixes the window of it to run
 * and builds one track per bone; update turns seconds into frames, runs the blend-in, then lets
 * begin and advance pose the bones and queue events, which deliverEvents sends last. Time is kept
 * in frame_, on a line where the whole movement is passFrames_ long, so frame_ / passFrames_ is
 * the percent. Key frames are sampled at that percent times the movement's duration, after easing
 * and bone delay.
 */
#include "engine/armature/ArmatureAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/armature/AnimationNotify.h"
#include "engine/armature/Armature.h"
#include "engine/armature/Bone.h"
#include "engine/armature/TweenFunction.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Passes a single update may finish with their events; beyond that the rest is skipped silently.
constexpr int kMaxLoopsPerUpdate = 64;

float lerp(float from, float to, float t) {
    return from + (to - from) * t;
}
// Colour channels: what the data holds is brought to 0..255 first.
int lerp(int from, int to, float t) {
    const int a = std::clamp(from, 0, 255), b = std::clamp(to, 0, 255);
    return a + static_cast<int>(static_cast<float>(b - a) * t);
}

BaseData blendPose(const BaseData& from, const BaseData& to, float t) {
    // Fields not blended below, such as zOrder, keep the value of `to`.
    BaseData pose = to;
    pose.x = lerp(from.x, to.x, t);
    pose.y = lerp(from.y, to.y, t);
    pose.skewX = lerp(from.skewX, to.skewX, t);
    pose.skewY = lerp(from.skewY, to.skewY, t);
    pose.scaleX = lerp(from.scaleX, to.scaleX, t);
    pose.scaleY = lerp(from.scaleY, to.scaleY, t);
    pose.isUseColorInfo = from.isUseColorInfo || to.isUseColorInfo;
    if (pose.isUseColorInfo) {
        pose.a = lerp(from.a, to.a, t);
        pose.r = lerp(from.r, to.r, t);
        pose.g = lerp(from.g, to.g, t);
        pose.b = lerp(from.b, to.b, t);
    }
    return pose;
}

}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature) : armature_(armature) {}

void ArmatureAnimation::setAnimationData(std::shared_ptr<const AnimationData> data) {
    // movement_ and the tracks point into the old record, so they are dropped before data_ lets go
    // of it.
    stop();
    movement_ = nullptr;
    tracks_.clear();
    data_ = std::move(data);
}

const std::string& ArmatureAnimation::getCurrentMovementID() const {
    static const std::string none;
    return movement_ ? movement_->name : none;
}

void ArmatureAnimation::setStartFramePercent(float start) {
    // Wraps into 0..1: 1.25 becomes 0.25 and -0.25 becomes 0.75, while exactly 1 becomes 0. The
    // end is then raised if needed so the window never runs backwards.
    start = std::fmod(start, 1.0f);
    if (start < 0.0f) start += 1.0f;
    windowStart_ = start;
    if (windowEnd_ < windowStart_) windowEnd_ = windowStart_;
}

void ArmatureAnimation::setEndFramePercent(float end) {
    windowEnd_ = std::max(std::min(end, 1.0f), windowStart_);
}

void ArmatureAnimation::play(const std::string& name, int durationTo, int durationTween, int loop, int tweenEasing) {
    const MovementData* movement = data_ ? data_->getMovement(name) : nullptr;
    if (!movement) {
        log("ArmatureAnimation: no movement %s", name.c_str());
        return;
    }
    movement_ = movement;
    // A negative argument means the movement's own tween length, or its plain duration when that
    // is not positive.
    const int tween = durationTween >= 0            ? durationTween
                      : movement->durationTween > 0 ? movement->durationTween
                                                    : movement->duration;
    loop_ = loop < 0 ? movement->loop : loop > 0;
    tweenEasing_ = tweenEasing >= kArmatureOwnEasing ? movement->tweenEasing
                   : tweenEasing < -1                ? static_cast<int>(TweenType::Linear)
                                                     : tweenEasing;
    singleFrame_ = movement->duration <= 1;
    // Copied so that later changes to the window wait for the next play.
    passStart_ = windowStart_;
    passEnd_ = windowEnd_;
    // Stretches the line so that the window alone takes `tween` frames: 30 frames over 0.25..0.75
    // give passFrames_ 60, running from frame 15 to 45.
    passFrames_ =
        passEnd_ > passStart_ ? static_cast<float>(tween) / (passEnd_ - passStart_) : static_cast<float>(tween);
    frame_ = passStart_ * passFrames_;
    blendFrames_ = static_cast<float>(durationTo < 0 ? movement->durationTo : durationTo);
    blendElapsed_ = 0.0f;
    started_ = false;
    playing_ = true;
    paused_ = false;
    complete_ = false;
    buildTracks();
    // With a blend-in, weight 0 shows the poses buildTracks saved; without one the first pose
    // shows at once. The start event waits for the next update.
    applyPose(eased(passStart_), blendFrames_ > 0.0f ? 0.0f : 1.0f);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int durationTween, int loop, int tweenEasing) {
    if (!data_ || index < 0 || static_cast<size_t>(index) >= data_->movements.size()) {
        log("ArmatureAnimation: no movement at index %d", index);
        return;
    }
    play(data_->movements[static_cast<size_t>(index)].name, durationTo, durationTween, loop, tweenEasing);
}

void ArmatureAnimation::stop() {
    playing_ = false;
    // Drops events still queued; a batch deliverEvents has already taken out is still sent.
    events_.clear();
}

float ArmatureAnimation::getCurrentPercent() const {
    // With no frames in a pass the percent counts as the end, so advance finishes the pass at
    // once.
    return passFrames_ > 0.0f ? frame_ / passFrames_ : passEnd_;
}

void ArmatureAnimation::buildTracks() {
    tracks_.clear();
    for (Bone* bone : armature_->getBones()) {
        const MovementBoneData* data = movement_->getMovementBoneData(bone->getName());
        // sampleBone reads the first key frame without checking, so an empty track counts as none.
        if (data && data->frames.empty()) data = nullptr;
        bool hasEvents = false;
        if (data)
            for (const FrameData& frame : data->frames) hasEvents = hasEvents || !frame.event.empty();
        // The bone's present pose is saved as the start of the blend, before the reset below can
        // overwrite it.
        tracks_.push_back(Track{bone, data, bone->getTweenData(), hasEvents});
        if (data) continue;
        // Bones the movement leaves out take the default pose immediately, without blending.
        bone->setTweenData(BaseData());
        if (!bone->isIgnoreMovementBoneData()) bone->changeDisplayWithIndex(-1, false);
    }
}

float ArmatureAnimation::eased(float percent) const {
    // Easing spans a whole pass and is skipped for loops; the last test also avoids dividing by an
    // empty window.
    if (loop_ || tweenEasing_ == static_cast<int>(TweenType::Linear) || passEnd_ <= passStart_) return percent;
    const float span = passEnd_ - passStart_;
    return passStart_ + span * armatureTween(tweenEasing_, (percent - passStart_) / span);
}

float ArmatureAnimation::bonePercent(const Track& track, float percent) const {
    float p = percent - track.data->delay;
    // With delay 0.25, percent 0.1 gives -0.15: a loop wraps it to 0.85, the tail of the previous
    // pass, while a single pass waits at 0.
    if (p < 0.0f) p = loop_ ? p - std::floor(p) : 0.0f;
    return std::min(p, 1.0f);
}

BaseData ArmatureAnimation::sampleBone(const Track& track, float keyFrame, int& displayIndex, int& zOrder) const {
    const std::vector<FrameData>& frames = track.data->frames;
    // Relies on key frames sorted by frameID. With keys at 0, 10 and 20, keyFrame 13 finds 20,
    // steps back to 10 and tweens with t = 0.3. Before the first key, that first key is held.
    auto after = std::upper_bound(frames.begin(), frames.end(), keyFrame, [](float k, const FrameData& frame) {
        return k < static_cast<float>(frame.frameID);
    });
    const size_t i = after == frames.begin() ? 0 : static_cast<size_t>(after - frames.begin()) - 1;
    const FrameData& frame = frames[i];
    displayIndex = frame.displayIndex;
    zOrder = frame.zOrder;
    if (i + 1 >= frames.size() || !frame.isTween || keyFrame < static_cast<float>(frame.frameID)) return frame;
    const FrameData& next = frames[i + 1];
    const float span = static_cast<float>(next.frameID) - static_cast<float>(frame.frameID);
    if (span <= 0.0f) return frame;
    const float t = armatureTween(frame.tweenEasing, (keyFrame - static_cast<float>(frame.frameID)) / span);
    BaseData pose = blendPose(frame, next, t);
    // Depth does not tween; it changes when the next key frame is reached.
    pose.zOrder = frame.zOrder;
    return pose;
}

void ArmatureAnimation::applyPose(float percent, float blend) {
    const float duration = static_cast<float>(movement_->duration);
    for (Track& track : tracks_) {
        if (!track.data) continue;
        int displayIndex = 0, zOrder = 0;
        BaseData pose = sampleBone(track, bonePercent(track, percent) * duration, displayIndex, zOrder);
        // Only the pose blends; display and depth switch to the new movement straight away.
        if (blend < 1.0f) pose = blendPose(track.blendFrom, pose, blend);
        Bone* bone = track.bone;
        if (!bone->isIgnoreMovementBoneData()) bone->changeDisplayWithIndex(displayIndex, false);
        // Added in 64 bits, as the sum of two ints may not fit in one.
        const long long sum = static_cast<long long>(bone->getBoneData().zOrder) + zOrder;
        const int depth = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
        if (bone->isZOrderUpdated() && bone->getZOrder() != depth) bone->setZOrder(depth);
        bone->setTweenData(pose);
    }
    armature_->updateBoneTransforms();
}

// Queues the events between two uneased percents. The lower end is left out unless `inclusive`, so
// an event on the point where one update stopped isn't raised again by the next.
void ArmatureAnimation::raiseFrameEvents(float fromPercent, float toPercent, bool inclusive) {
    struct Pending {
        float at;
        Bone* bone;
        const FrameData* frame;
    };
    std::vector<Pending> pending;
    const float duration = static_cast<float>(movement_->duration);
    for (const Track& track : tracks_) {
        if (!track.hasEvents) continue;
        const float from = bonePercent(track, fromPercent) * duration;
        const float to = bonePercent(track, toPercent) * duration;
        for (const FrameData& frame : track.data->frames) {
            if (frame.event.empty()) continue;
            const float at = static_cast<float>(frame.frameID);
            const bool afterFrom = inclusive ? at >= from : at > from;
            // A bone whose delay wrapped it past the end of the movement covers from..end and 0..to.
            const bool hit = to >= from ? afterFrom && at <= to : afterFrom || at <= to;
            // Events past the wrap sort after the tail: with duration 20, from 19 and to 1, a key
            // at 1 counts as 21 and follows one at 20.
            if (hit) pending.push_back(Pending{at < from ? at + duration : at, track.bone, &frame});
        }
    }
    // Stable, so events at the same time keep the bones' order, parents first.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.at < b.at; });
    for (const Pending& p : pending)
        events_.push_back(Event{false, MovementEventType::Start, p.bone, p.frame->event, p.frame->frameID});
}

void ArmatureAnimation::queueMovementEvent(MovementEventType type) {
    events_.push_back(Event{true, type, nullptr, movement_->name, 0});
}

void ArmatureAnimation::begin() {
    started_ = true;
    queueMovementEvent(MovementEventType::Start);
    applyPose(eased(passStart_), 1.0f);
    raiseFrameEvents(passStart_, passStart_, true);
    // A movement of at most one frame completes here even when set to loop, and update then skips
    // advance.
    if (singleFrame_) {
        playing_ = false;
        complete_ = true;
        queueMovementEvent(MovementEventType::Complete);
    }
}

// Each round either lands inside the pass and returns, or finishes a pass. Looping over 30 frames
// from 28, a step of 5 raises the events up to 30, queues LoopComplete, restarts at 0 and lands on
// 3.
void ArmatureAnimation::advance(float frames) {
    const float passLength = (passEnd_ - passStart_) * passFrames_;
    float from = getCurrentPercent();
    frame_ += frames;
    for (int loops = 0;; ++loops) {
        const float to = getCurrentPercent();
        if (to < passEnd_ && passLength > 0.0f) {
            raiseFrameEvents(from, to, false);
            applyPose(eased(to), 1.0f);
            return;
        }
        raiseFrameEvents(from, passEnd_, false);
        if (!loop_) {
            // Discards the overshoot so the reported percent stays at the end.
            frame_ = passEnd_ * passFrames_;
            applyPose(eased(passEnd_), 1.0f);
            playing_ = false;
            complete_ = true;
            queueMovementEvent(MovementEventType::Complete);
            return;
        }
        queueMovementEvent(MovementEventType::LoopComplete);
        float over = frame_ - passEnd_ * passFrames_;
        if (passLength <= 0.0f)
            over = 0.0f;
        else if (loops >= kMaxLoopsPerUpdate)
            over = std::fmod(over, passLength);
        frame_ = passStart_ * passFrames_ + over;
        from = passStart_;
        // The next round leaves out its lower end, so events on the first frame are raised here.
        raiseFrameEvents(from, from, true);
        // A pass without length would never use up time; it counts as one loop per update.
        if (passLength <= 0.0f) {
            applyPose(eased(passStart_), 1.0f);
            return;
        }
    }
}

void ArmatureAnimation::update(float dt) {
    if (!playing_ || paused_ || !movement_) return;
    float frames = dt * kArmatureFramesPerSecond * speedScale_ * movement_->scale;
    if (!started_) {
        if (blendFrames_ > 0.0f) {
            blendElapsed_ += frames;
            if (blendElapsed_ < blendFrames_) {
                applyPose(eased(passStart_), blendElapsed_ / blendFrames_);
                return;
            }
            // Time beyond the blend goes to the movement: 12 frames elapsed of a 10-frame blend
            // leave 2.
            frames = blendElapsed_ - blendFrames_;
        }
        begin();
    }
    if (playing_) advance(frames);
    // Sent after posing is done, so a listener that calls play or stop does not disturb advance.
    deliverEvents();
}

void ArmatureAnimation::deliverEvents() {
    if (events_.empty()) return;
    std::vector<Event> events;
    // Swapped out because a listener may queue or clear events_ while this batch is being walked.
    events.swap(events_);
    // A listener may drop the last reference to the armature while hearing its events.
    armature_->retain();
    for (const Event& event : events) {
        if (event.movement) {
            if (listener_) listener_->onMovementEvent(armature_, event.type, event.name);
            // Start passes false and Complete true; finished loops are told to the listener alone.
            if (notify_ && event.type != MovementEventType::LoopComplete)
                notify_->SetAnimNotifyStop(event.type == MovementEventType::Complete);
        } else {
            if (listener_) listener_->onFrameEvent(event.bone, event.name, event.frameIndex);
            if (notify_) notify_->NotifyAnimEvent(event.name);
        }
    }
    armature_->release();
}

}  // namespace engine
