#pragma once
// The volatility group of a running window sum without dividing: for each window length d and
// bound i, the largest sum whose mean fl(sum / d) still lies at or below VolBounds[i]. Because a
// correctly rounded division is monotonic in its dividend, "fl(sum / d) > bound" and
// "sum > threshold" agree for every double sum, so the group is exactly FindVolGroup(sum / d).
#include <array>
#include <cstdint>

namespace morv {

inline constexpr int MaxWindow = 12;
inline constexpr int ComparedBounds = 22;  // the last bound is never compared

// The largest double t with fl(t / d) <= bound (d >= 1).
double LargestSumWithMeanAtMost(double bound, int d);

struct VolThresholds {
    // Row d (1..12) holds the thresholds of a window of d days; row 0 is unused.
    std::array<std::array<double, ComparedBounds>, MaxWindow + 1> Rows{};

    static VolThresholds Build();
};

// The group of the mean of a window, given that window length's row. A NaN sum exceeds every
// threshold and lands in group 22, as FindVolGroup puts it.
inline int32_t GroupOfSum(const std::array<double, ComparedBounds>& row, double sum) {
    int32_t g = 0;
    for (int i = 0; i < ComparedBounds; ++i) g += !(sum <= row[i]);
    return g;
}

}  // namespace morv
