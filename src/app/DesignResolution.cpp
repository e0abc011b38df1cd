#include "src/app/DesignResolution.h"

DesignResolution DesignResolution::forFrame(float frameWidth, float frameHeight) {
    const int w = static_cast<int>(frameWidth);
    const int h = static_cast<int>(frameHeight);
    if (h > 768 && w > 1280) {
        // Very large screens draw at half size when that still beats the common design size.
        const double halfW = w / 2.0;
        const double halfH = h / 2.0;
        if (halfW > 960 && halfH > 640) {
            return {static_cast<int>(halfW), static_cast<int>(halfH), engine::ResolutionPolicy::NoBorder};
        }
        return {1280, 720, engine::ResolutionPolicy::ShowAll};
    }
    if (h < 640 || w < 960) {
        return {960, 640, engine::ResolutionPolicy::NoBorder};
    }
    return {w, h, engine::ResolutionPolicy::ShowAll};
}
