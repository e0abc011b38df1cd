#pragma once

#include <string>

#include "engine/image/Image.h"

namespace test_support {

// How two pictures differ: the largest difference of one channel, and how many pixels differ by more
// than the tolerance.
struct PictureComparison {
    bool matches = false;
    int maxDifference = 0;
    long long pixelsOver = 0;
    std::string message;  // why they do not match, for the test's failure text
};

// Compares two pictures channel by channel: they match when they have the same size and no channel
// differs by more than `tolerance`. On a mismatch, when `diffPath` is not empty, a picture of the
// differences is written there: black where pixels agree, grey where they differ within the tolerance,
// red where they differ more.
PictureComparison comparePictures(const engine::Image& actual, const engine::Image& expected, int tolerance,
                                  const std::string& diffPath = std::string());

// Compares `actual` with the golden picture `name` (a PNG under tests/<goldenFolder>/golden/, e.g.
// goldenFolder "engine/render"), within `tolerance` per channel. On a mismatch the actual picture and the
// difference picture are written to the build tree as golden-diff/<goldenFolder>/<name>.actual.png and
// <name>.diff.png, and the message says where. With BRAMBLE_UPDATE_GOLDEN=1 in the environment the golden
// is (re)written from `actual` instead, and the comparison is reported as a mismatch so the run is not
// mistaken for a check.
PictureComparison compareWithGolden(const engine::Image& actual, const std::string& goldenFolder,
                                    const std::string& name, int tolerance);

}  // namespace test_support
