#pragma once
// The volatility group of a running window sum without dividing: for each window length d and
// bound i, the largest sum whose mean fl(sum / d) still lies at or below VolBounds[i]. Because a
// correctly rounded division is monotonic in its dividend, "fl(sum / d) > bound" and
// "sum > threshold" agree for every double sum, so the group is exactly FindVolGroup(sum / d).
#include <array>
#include <cstdint>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace morv {

inline constexpr int MaxWindow = 12;
inline constexpr int ComparedBounds = 22;  // the last bound is never compared

// The largest double t with fl(t / d) <= bound (d >= 1).
double LargestSumWithMeanAtMost(double bound, int d);

// A row of thresholds padded to whole pairs with two NaN entries, which every sum "exceeds",
// so that the comparisons run two at a time with no special last step.
inline constexpr int PaddedBounds = 24;
struct alignas(16) ThresholdRow {
    double T[PaddedBounds];
};

struct VolThresholds {
    // Row d (1..12) holds the thresholds of a window of d days; row 0 is unused.
    std::array<ThresholdRow, MaxWindow + 1> Rows{};

    static VolThresholds Build();
};

// The group of the mean of a window, given that window length's row: the number of thresholds
// the sum is not at or below. A NaN sum exceeds every threshold and lands in group 22, as
// FindVolGroup puts it. The comparisons are independent and summed as a tree, so the group is
// known a few cycles after the sum.
inline int32_t GroupOfSum(const ThresholdRow& row, double sum) {
#if defined(__SSE2__)
    const __m128d x = _mm_set1_pd(sum);
    __m128i m[PaddedBounds / 2];
    for (int i = 0; i < PaddedBounds / 2; ++i) m[i] = _mm_castpd_si128(_mm_cmpnle_pd(x, _mm_load_pd(row.T + 2 * i)));
    // Each true comparison is -1 in its lane.
    const __m128i a = _mm_add_epi64(_mm_add_epi64(m[0], m[1]), _mm_add_epi64(m[2], m[3]));
    const __m128i b = _mm_add_epi64(_mm_add_epi64(m[4], m[5]), _mm_add_epi64(m[6], m[7]));
    const __m128i c = _mm_add_epi64(_mm_add_epi64(m[8], m[9]), _mm_add_epi64(m[10], m[11]));
    const __m128i all = _mm_add_epi64(_mm_add_epi64(a, b), c);
    const __m128i both = _mm_add_epi64(all, _mm_unpackhi_epi64(all, all));
    return static_cast<int32_t>(-_mm_cvtsi128_si64(both)) - (PaddedBounds - ComparedBounds);
#else
    int32_t g = 0;
    for (int i = 0; i < ComparedBounds; ++i) g += !(sum <= row.T[i]);
    return g;
#endif
}

}  // namespace morv
