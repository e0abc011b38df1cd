#pragma once

#include "engine/director/GLView.h"

// The design size the game lays its screens out in, chosen from the view's frame size, and how the
// view scales it: NoBorder (1) fills the screen and crops, ShowAll (2) shows all of it with borders.
struct DesignResolution {
    int width = 0;
    int height = 0;
    engine::ResolutionPolicy policy = engine::ResolutionPolicy::Unknown;

    static DesignResolution forFrame(float frameWidth, float frameHeight);
};
