// The division-free group lookups against FindVolGroup, on every double near every threshold
// (where an off-by-one-ulp threshold would show) and on special values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/VolThresholds.h"
#include "engine/WindowGroups.h"
#include "market/VolGroups.h"

namespace morv {
namespace {

// Checks that comparing a window's sum with precomputed thresholds gives the same group as
// dividing by its d days and grouping the mean. The first test pins the thresholds themselves; the
// others hold the lookups to FindVolGroup near the thresholds, on special values and over a sweep
// of sums. Rows is indexed by d itself, from 1 to MaxWindow.
constexpr int Neighbourhood = 300;  // ulps on each side of each threshold

TEST(VolThresholds, ThresholdIsTheLastSumWhoseMeanStaysAtTheBound) {
    for (int d = 1; d <= MaxWindow; ++d) {
        for (int i = 0; i < ComparedBounds; ++i) {
            SCOPED_TRACE(testing::Message() << "d " << d << " bound " << i);
            // Rounded division never falls as the sum grows, so a mean within the bound at t and
            // above it at the very next double proves t exact.
            const double t = LargestSumWithMeanAtMost(VolBounds[i], d);
            EXPECT_LE(t / d, VolBounds[i]);
            EXPECT_GT(std::nextafter(t, 1.0) / d, VolBounds[i]);
        }
    }
}

TEST(VolThresholds, GroupOfSumEqualsFindVolGroupAroundEveryThreshold) {
    const VolThresholds v = VolThresholds::Build();
    for (int d = 1; d <= MaxWindow; ++d) {
        const WindowGroups window(v.Rows[d], nullptr);
        for (int i = 0; i < ComparedBounds; ++i) {
            double x = v.Rows[d].T[i];
            // Going 300 doubles down first makes the next loop cover 601 sums, with the threshold
            // itself at k = 300. The targets 0.0 and 1.0 mean down and up only while thresholds
            // lie between them.
            for (int k = 0; k < Neighbourhood; ++k) x = std::nextafter(x, 0.0);
            for (int k = 0; k <= 2 * Neighbourhood; ++k, x = std::nextafter(x, 1.0)) {
                const int32_t expected = FindVolGroup(x / d);
                ASSERT_EQ(GroupOfSum(v.Rows[d], x), expected) << "d " << d << " sum " << x;
                ASSERT_EQ(window.Of(x), expected) << "d " << d << " sum " << x;
            }
        }
    }
}

TEST(VolThresholds, SpecialSumsLandInTheGroupsFindVolGroupGives) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The smallest positive double, 5e-324, stays positive for d = 1 but rounds to 0 when halved
    // for d = 2.
    const double sums[] = {0.0, -0.0, -1e-18, -1.0, -inf, inf, nan, -nan, 1e-300, 5e-324, 0.5, 12.0, 1e300};
    const VolThresholds v = VolThresholds::Build();
    for (int d = 1; d <= MaxWindow; ++d) {
        const WindowGroups window(v.Rows[d], nullptr);
        for (double x : sums) {
            SCOPED_TRACE(testing::Message() << "d " << d << " sum " << x);
            EXPECT_EQ(GroupOfSum(v.Rows[d], x), FindVolGroup(x / d));
            EXPECT_EQ(window.Of(x), FindVolGroup(x / d));
        }
    }
}

TEST(VolThresholds, EveryGroupIsReachedInOrderAcrossTheRange) {
    // A sweep over the whole range of twelve-day sums: the group never falls and takes every value.
    const VolThresholds v = VolThresholds::Build();
    const WindowGroups window(v.Rows[MaxWindow], nullptr);
    int32_t last = 0, seen = 1;
    for (double x = 0; x < 0.3; x += 1e-6) {
        const int32_t g = window.Of(x);
        ASSERT_EQ(g, FindVolGroup(x / 12)) << x;
        ASSERT_GE(g, last);
        // Counts changes of group, starting from 1 for group 0. Ending at 22 with 23 seen means no
        // group was jumped over.
        seen += g != last;
        last = g;
    }
    EXPECT_EQ(last, 22);
    EXPECT_EQ(seen, 23);
}

}  // namespace
}  // namespace morv
