#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class AnimationFrame;
class SpriteFrame;
class Texture2D;

// A frame animation: animation frames (retained) in order, the delay of one delay unit in seconds, how
// many times it plays (loops), and whether the sprite gets its original frame back when it ends. Its
// duration is the total of the frames' delay units times the delay per unit (for one loop).
class Animation : public Ref {
public:
    static Animation* create();
    // Each sprite frame one delay unit long; null frames are skipped.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit = 0.0f,
                                             unsigned int loops = 1);
    // Null frames are skipped.
    static Animation* create(const std::vector<AnimationFrame*>& frames, float delayPerUnit, unsigned int loops = 1);

    ~Animation() override;

    // Appends a frame one delay unit long (null: nothing).
    void addSpriteFrame(SpriteFrame* frame);
    // The same with a frame of the whole picture file; false (nothing added) when it cannot be loaded.
    bool addSpriteFrameWithFile(const std::string& file);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const std::vector<AnimationFrame*>& getFrames() const { return frames_; }
    void setFrames(const std::vector<AnimationFrame*>& frames);

    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float delay) { delayPerUnit_ = delay; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    // Seconds of one loop.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    unsigned int getLoops() const { return loops_; }
    void setLoops(unsigned int loops) { loops_ = loops; }
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }

    // A new animation (autoreleased) with copies of the frames and the same settings.
    Animation* clone() const;

private:
    Animation() = default;
    void append(AnimationFrame* frame);

    std::vector<AnimationFrame*> frames_;  // retained
    float delayPerUnit_ = 0.0f;
    float totalDelayUnits_ = 0.0f;
    unsigned int loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace engine
