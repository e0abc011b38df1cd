/*
 * Turns script counts into a whole percentage, and a percentage into the head's position.
 */
#include "src/app/LoadingBarProgress.h"

float LoadingBarProgress::percent(uint32_t total, uint32_t remaining) {
    if (total == 0) {
        return 0.0f;
    }
    // Integer division drops the fraction: 10 of 52 done gives 19.
    return static_cast<float>((total - remaining) * 100u / total);
}

int LoadingBarProgress::headX(float barX, float barWidth, float percent) {
    const int x = static_cast<int>(barX - barWidth * 0.5f + percent * barWidth / 100.0f);
    if (x > m_largestX) {
        m_largestX = x;
    }
    return m_largestX;
}
