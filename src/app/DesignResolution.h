#pragma once

// The design size the game lays its screens out in, chosen from the view's frame size, and how the
// view scales it: policy 1 fills the screen and crops, policy 2 shows all of it with borders.
struct DesignResolution {
    int width = 0;
    int height = 0;
    int policy = 0;

    static DesignResolution forFrame(float frameWidth, float frameHeight);
};
