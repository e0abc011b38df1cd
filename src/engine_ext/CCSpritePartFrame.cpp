/*
 * Keeps the sprite frames of one animation step retained from addPart until destruction, each
 * paired by position with a part it does not own.
 */
#include "src/engine_ext/CCSpritePartFrame.h"

#include "engine/sprites/SpriteFrame.h"

CCSpritePartFrame::CCSpritePartFrame(int stepIndex, const TesselAnimFrameInfo* stepInfo)
    : m_stepIndex(stepIndex), m_stepInfo(stepInfo) {}

CCSpritePartFrame* CCSpritePartFrame::create(int stepIndex, const TesselAnimFrameInfo* stepInfo) {
    CCSpritePartFrame* frame = new CCSpritePartFrame(stepIndex, stepInfo);
    frame->autorelease();
    return frame;
}

CCSpritePartFrame::~CCSpritePartFrame() {
    for (engine::SpriteFrame* frame : m_frames) frame->release();
}

void CCSpritePartFrame::addPart(engine::SpriteFrame* frame, const TesselFramePartInfo* part) {
    // Checked before either list grows, so both keep the same length and the destructor meets no
    // null.
    if (frame == nullptr || part == nullptr) return;
    frame->retain();
    m_frames.push_back(frame);
    m_parts.push_back(part);
}
