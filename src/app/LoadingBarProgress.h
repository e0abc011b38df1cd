#pragma once

#include <cstdint>

// The loading bar's arithmetic while the start-up scripts run: the bar's reading from how many of
// all queued scripts are done, and the position of the bar's glowing head, which never moves back.
class LoadingBarProgress {
public:
    // (total - remaining) * 100 / total in unsigned arithmetic; 0 while nothing was queued.
    static float percent(uint32_t total, uint32_t remaining);

    // The head's x for a bar centred at barX with the given content width, truncated to an integer;
    // the largest x seen so far (starting at 0) is what is returned.
    int headX(float barX, float barWidth, float percent);

private:
    int m_largestX = 0;
};
