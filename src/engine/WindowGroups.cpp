#include "engine/WindowGroups.h"

#include <limits>

namespace morv {

namespace {
int64_t KeyOf(double x, int shift) { return std::bit_cast<int64_t>(x) >> shift; }
}  // namespace

WindowGroups::WindowGroups(const ThresholdRow& row, const GroupSeries* series) {
    const int64_t never = std::bit_cast<int64_t>(std::numeric_limits<double>::infinity());
    // The coarsest buckets in which no two thresholds share a bucket.
    for (shift_ = 52; shift_ > 0; --shift_) {
        bool apart = true;
        for (int i = 1; i < ComparedBounds; ++i) apart = apart && KeyOf(row.T[i - 1], shift_) != KeyOf(row.T[i], shift_);
        if (apart) break;
    }
    // Bucket 0 takes every sum below the first threshold's bucket (negative ones too), the last
    // bucket every sum above the last threshold's bucket, and NaN.
    base_ = KeyOf(row.T[0], shift_) - 1;
    last_ = KeyOf(row.T[ComparedBounds - 1], shift_) - base_ + 1;
    buckets_.resize(static_cast<std::size_t>(last_) + 1);
    for (int64_t i = 0; i <= last_; ++i) {
        WindowBucket& b = buckets_[static_cast<std::size_t>(i)];
        const int64_t key = base_ + i;
        int32_t below = 0;  // thresholds below the bucket's keys
        b.CutBits = never;
        for (int t = 0; t < ComparedBounds; ++t) {
            const int64_t k = KeyOf(row.T[t], shift_);
            if (i > 0 && k < key) ++below;
            if (i > 0 && k == key) b.CutBits = std::bit_cast<int64_t>(row.T[t]);
        }
        b.GroupLo = below;
        b.GroupHi = b.CutBits == never ? below : below + 1;
    }
    if (series != nullptr) *this = WithSeries(series);
}

WindowGroups WindowGroups::WithSeries(const GroupSeries* series) const {
    WindowGroups w = *this;
    for (WindowBucket& b : w.buckets_) {
        b.Lo = series[b.GroupLo];
        b.Hi = series[b.GroupHi];
    }
    return w;
}

}  // namespace morv
