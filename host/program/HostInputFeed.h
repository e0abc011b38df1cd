#pragma once

#include "engine/input/Touch.h"
#include "host/program/HostLog.h"
#include "host/program/HostOptions.h"

namespace engine {
class GLView;
}

// Plays the scripted input of the options (--touch-at, --key-at, --text-at) into the view, frame by frame, as a
// phone's touch screen and keys would between frames. Each touch gesture is one finger whose id is its
// place among the --touch-at options, so gestures may overlap.
class HostInputFeed {
public:
    HostInputFeed(const HostOptions& options, HostLog& log);

    // Feeds what is due after `frame` (nothing without a view).
    void afterFrame(int frame, engine::GLView* view);

private:
    void touch(engine::GLView& view, engine::TouchPhase phase, int id, float x, float y);

    const HostOptions& m_options;
    HostLog& m_log;
};
