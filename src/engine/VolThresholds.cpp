/*
 * Finds each threshold by search: the rounded product bound * d is only a first guess, and steps
 * of one double then move it to the exact edge.
 */
#include "engine/VolThresholds.h"

#include <cmath>
#include <limits>

#include "market/VolGroups.h"

namespace morv {

double LargestSumWithMeanAtMost(double bound, int d) {
    const double inf = std::numeric_limits<double>::infinity();
    double t = bound * d;
    while (t / d > bound) t = std::nextafter(t, -inf);
    while (std::nextafter(t, inf) / d <= bound) t = std::nextafter(t, inf);
    return t;
}

VolThresholds VolThresholds::Build() {
    VolThresholds v;
    for (int d = 1; d <= MaxWindow; ++d) {
        for (int i = 0; i < ComparedBounds; ++i) v.Rows[d].T[i] = LargestSumWithMeanAtMost(VolBounds[i], d);
        // The SSE2 GroupOfSum counts both NaN entries for every sum, then subtracts 2.
        for (int i = ComparedBounds; i < PaddedBounds; ++i) v.Rows[d].T[i] = std::numeric_limits<double>::quiet_NaN();
    }
    return v;
}

}  // namespace morv
