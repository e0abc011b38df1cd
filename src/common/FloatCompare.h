#pragma once

// True when a and b are fewer than `maxDistance` representable floats apart. The bit patterns are
// mapped so that negative numbers lie below positive ones on one integer line (both zeros meet at
// 0), and the distance is taken without wrap-around: numbers of opposite sign are far apart.
bool isFloatEqual(float a, float b, int maxDistance);
