#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

class CCSpritePartFrame;

// A frame-part animation: its displayable steps (retained) and the length of one duration tick.
class CCTesselAnimation : public engine::Ref {
public:
    // Seconds per duration tick of the animations the sprite node makes.
    static constexpr float kDefaultTickLength = 0.13f;

    // Autoreleased creators; a tick length left out is 0.
    static CCTesselAnimation* animation();
    static CCTesselAnimation* animationWithFrames(const std::vector<CCSpritePartFrame*>& frames,
                                                  float tickLength = 0.0f);
    static CCTesselAnimation* animationWithName(const std::string& name, float tickLength = 0.0f,
                                                const std::vector<CCSpritePartFrame*>& frames = {});

    ~CCTesselAnimation() override;
    bool initWithFrames(const std::vector<CCSpritePartFrame*>& frames, float tickLength);
    bool initWithName(const std::string& name, float tickLength, const std::vector<CCSpritePartFrame*>& frames);

    // Appends a step (null ignored).
    void addFrame(CCSpritePartFrame* frame);

    const std::string& GetName() const { return m_name; }
    float GetTickLength() const { return m_tickLength; }
    const std::vector<CCSpritePartFrame*>& GetFrames() const { return m_frames; }

private:
    CCTesselAnimation() = default;
    void setFrames(const std::vector<CCSpritePartFrame*>& frames);

    std::string m_name;
    float m_tickLength = 0.0f;
    std::vector<CCSpritePartFrame*> m_frames;  // retained
};
