#pragma once
// The group of a twelve-day window sum in a few instructions: the sum's leading bits pick a
// bucket, and each bucket holds at most one threshold, so one comparison finishes the job. For
// doubles of one sign the bit patterns are ordered like the values, which makes the buckets
// exact; NaN takes the group 22 that FindVolGroup gives it.
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/VolThresholds.h"

namespace morv {

struct WindowBucket {
    double Cut;   // a sum above Cut lies one group higher (+inf when the bucket holds no threshold)
    int32_t Low;  // the group of the bucket's smallest sums
    int32_t Pad;
};

class WindowGroups {
public:
    // Buckets over the thresholds of one row, fine enough to hold at most one threshold each.
    explicit WindowGroups(const ThresholdRow& row);
    WindowGroups() = default;

    int32_t Of(double sum) const {
        const int64_t key = std::bit_cast<int64_t>(sum) >> shift_;
        int64_t i = key - base_;
        i = i < 0 ? 0 : (i > last_ ? last_ : i);
        const WindowBucket& b = buckets_[static_cast<std::size_t>(i)];
        const int32_t g = b.Low + !(sum <= b.Cut);
        return sum != sum ? ComparedBounds : g;
    }

private:
    int shift_ = 0;
    int64_t base_ = 0;
    int64_t last_ = 0;
    std::vector<WindowBucket> buckets_;
};

}  // namespace morv
