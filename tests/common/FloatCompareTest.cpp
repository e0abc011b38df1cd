#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "src/common/FloatCompare.h"

namespace {

TEST(IsFloatEqual, DistanceInRepresentableSteps) {
    const float one = 1.0f;
    const float oneUp = std::nextafter(one, 2.0f);
    const float oneUp2 = std::nextafter(oneUp, 2.0f);
    const float tiny = std::numeric_limits<float>::denorm_min();
    struct Case {
        float a, b;
        int n;
        bool equal;
    } cases[] = {
        {0.0f, 0.0f, 1, true},
        {0.0f, -0.0f, 1, true},
        {-0.0f, 0.0f, 100, true},
        {1.0f, 1.0f, 0, false},  // the distance must be strictly below n
        {1.0f, 1.0f, 1, true},
        {one, oneUp, 1, false},
        {one, oneUp, 2, true},
        {oneUp2, one, 2, false},
        {oneUp2, one, 3, true},
        {-one, -oneUp, 2, true},
        {-oneUp, -one, 1, false},
        // Opposite signs are as far apart as their distances to zero add up to.
        {1.0f, -1.0f, 1, false},
        {1.0f, -1.0f, 1 << 30, false},
        {2.0f, -2.0f, 1, false},  // patterns 0x40000000 apart from zero each
        {tiny, -tiny, 2, false},
        {tiny, -tiny, 3, true},
        {tiny, 0.0f, 2, true},
        {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 1, false},
        {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), 0x7fffffff, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFloatEqual(c.a, c.b, c.n), c.equal) << c.a << " vs " << c.b << " within " << c.n;
}

}  // namespace
