#pragma once
// The group of a twelve-day window sum, and the series to draw from, in a few instructions: the
// sum's leading bits pick a bucket, and each bucket holds at most one threshold, so one integer
// comparison finishes the job. For doubles of one sign the bit patterns are ordered like the
// values, which makes the buckets exact; NaN takes the group 22 that FindVolGroup gives it.
// A bucket carries both candidate series, so the draw does not wait for another lookup.
#include <bit>
#include <cstdint>
#include <vector>

#include "engine/VolThresholds.h"

namespace morv {

struct DayFactors;

// A group series as the walker reads it. Volat is kept apart in one compact array: it is the
// only column on the chain from one day's draw to the next day's group.
struct GroupSeries {
    const double* Volat = nullptr;
    const DayFactors* Factors = nullptr;
    uint32_t Size = 0;
};

struct alignas(64) WindowBucket {
    int64_t CutBits;  // a sum whose bits exceed these lies in the upper group (+inf: no threshold)
    int32_t GroupLo;  // the group of the bucket's smallest sums
    int32_t GroupHi;
    GroupSeries Lo;
    GroupSeries Hi;
};

class WindowGroups {
public:
    WindowGroups() = default;
    // Buckets over the thresholds of one row, fine enough to hold at most one threshold each;
    // series[g] is the series of group g (may be empty when only groups are asked for).
    WindowGroups(const ThresholdRow& row, const GroupSeries* series);

    // The same buckets with the series of the groups, series[g] for group g.
    WindowGroups WithSeries(const GroupSeries* series) const;

    // The bucket of a sum is clamp((bits >> Shift()) - Base(), 0, Last()), NaN's Last().
    int Shift() const { return shift_; }
    int64_t Base() const { return base_; }
    int64_t Last() const { return last_; }
    const std::vector<WindowBucket>& Buckets() const { return buckets_; }

    int32_t Of(double sum) const {
        const WindowBucket& b = BucketOf(sum);
        return std::bit_cast<int64_t>(sum) > b.CutBits ? b.GroupHi : b.GroupLo;
    }

    GroupSeries SeriesOf(double sum) const {
        const WindowBucket& b = BucketOf(sum);
        // A plain branch: when it is guessed right (the window moves little from day to day),
        // the next draw need not wait for the sum at all, which beats branch-free selects.
        return std::bit_cast<int64_t>(sum) > b.CutBits ? b.Hi : b.Lo;
    }

private:
    const WindowBucket& BucketOf(double sum) const {
        int64_t i = (std::bit_cast<int64_t>(sum) >> shift_) - base_;
        i = i < 0 ? 0 : (i > last_ ? last_ : i);
        if (sum != sum) i = last_;
        return buckets_[static_cast<std::size_t>(i)];
    }

    int shift_ = 0;
    int64_t base_ = 0;
    int64_t last_ = 0;
    std::vector<WindowBucket> buckets_;
};

}  // namespace morv
