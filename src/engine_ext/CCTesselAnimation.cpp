/*
 * Holds the ordered steps of an animation together with a name and a tick length. The creators
 * build an object, run the matching init and hand it to the autorelease pool, so a caller that
 * keeps the result must retain it. Both inits end in setFrames, which replaces the whole list,
 * while addFrame appends a single step.
 */
#include "src/engine_ext/CCTesselAnimation.h"

#include "src/engine_ext/CCSpritePartFrame.h"

namespace {

CCTesselAnimation* autoreleased(CCTesselAnimation* animation) {
    animation->autorelease();
    return animation;
}

}  // namespace

CCTesselAnimation* CCTesselAnimation::animation() {
    return autoreleased(new CCTesselAnimation());
}

CCTesselAnimation* CCTesselAnimation::animationWithFrames(const std::vector<CCSpritePartFrame*>& frames,
                                                          float tickLength) {
    CCTesselAnimation* made = new CCTesselAnimation();
    made->initWithFrames(frames, tickLength);
    return autoreleased(made);
}

CCTesselAnimation* CCTesselAnimation::animationWithName(const std::string& name, float tickLength,
                                                        const std::vector<CCSpritePartFrame*>& frames) {
    CCTesselAnimation* made = new CCTesselAnimation();
    made->initWithName(name, tickLength, frames);
    return autoreleased(made);
}

CCTesselAnimation::~CCTesselAnimation() {
    // Setting an empty list releases the steps still held.
    setFrames({});
}

bool CCTesselAnimation::initWithFrames(const std::vector<CCSpritePartFrame*>& frames, float tickLength) {
    m_tickLength = tickLength;
    setFrames(frames);
    return true;
}

// Replaces the steps already present as well as the name, so addFrame calls belong after it.
bool CCTesselAnimation::initWithName(const std::string& name, float tickLength,
                                     const std::vector<CCSpritePartFrame*>& frames) {
    m_name = name;
    return initWithFrames(frames, tickLength);
}

void CCTesselAnimation::addFrame(CCSpritePartFrame* frame) {
    if (frame == nullptr) return;
    frame->retain();
    m_frames.push_back(frame);
}

void CCTesselAnimation::setFrames(const std::vector<CCSpritePartFrame*>& frames) {
    // Retain the new ones first: the list may share frames with the old one.
    for (CCSpritePartFrame* frame : frames)
        if (frame != nullptr) frame->retain();
    // A step in both lists with a count of 1 goes to 2 above and back to 1 here; releasing first
    // would destroy it.
    for (CCSpritePartFrame* frame : m_frames) frame->release();
    m_frames.clear();
    for (CCSpritePartFrame* frame : frames)
        if (frame != nullptr) m_frames.push_back(frame);
}
