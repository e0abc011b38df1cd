#pragma once

#include <vector>

#include "engine/base/Ref.h"

namespace engine {
class SpriteFrame;
}
struct TesselAnimFrameInfo;
struct TesselFramePartInfo;

// One displayable step of a frame-part animation: the step of the sprite data and, for each part of its
// frame that can be drawn, the sprite frame cut for it (retained) beside the part it draws. Parts that
// cannot be drawn (no module, no image) have no entry, so frames and parts always pair up by position.
class CCSpritePartFrame : public engine::Ref {
public:
    // Autoreleased; step index -1 and no step info for "nothing shown".
    static CCSpritePartFrame* create(int stepIndex, const TesselAnimFrameInfo* stepInfo);

    ~CCSpritePartFrame() override;

    // Appends a part and its sprite frame (both required; a null frame or part is ignored).
    void addPart(engine::SpriteFrame* frame, const TesselFramePartInfo* part);

    int GetStepIndex() const { return m_stepIndex; }
    const TesselAnimFrameInfo* GetStepInfo() const { return m_stepInfo; }
    const std::vector<engine::SpriteFrame*>& GetSpriteFrames() const { return m_frames; }
    const std::vector<const TesselFramePartInfo*>& GetParts() const { return m_parts; }

private:
    CCSpritePartFrame(int stepIndex, const TesselAnimFrameInfo* stepInfo);

    int m_stepIndex;
    const TesselAnimFrameInfo* m_stepInfo;       // not owned: the sprite data lives as long as the process
    std::vector<engine::SpriteFrame*> m_frames;  // retained
    std::vector<const TesselFramePartInfo*> m_parts;
};
