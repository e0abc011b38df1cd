#pragma once

// A point of the world in map units: pixels of the map, origin at the bottom-left corner, y up.
struct fVector2 {
    float x;
    float y;

    fVector2() : x(0.0f), y(0.0f) {}
    fVector2(float fx, float fy) : x(fx), y(fy) {}
};
