#pragma once
// Everything one batch of simulations reads, prepared once before the workers start and shared
// read-only by all of them: the days of each series in compact records, each day's growth factor
// for its group's share already multiplied out, and the exact group thresholds.
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "engine/SimdLevel.h"
#include "engine/VolThresholds.h"
#include "engine/WindowGroups.h"
#include "model/Types.h"

namespace morv {

struct MarketData;
struct EngineState;
struct PathPlan;
struct SharesUnderTest;

// The days on which a walk records each path's capital, ascending and all after day 12, ended
// by NoMark. Only the EV run sets any: every other walk meets NoMark and records nothing.
inline constexpr int32_t NoMark = INT32_MAX;
inline constexpr int32_t NoMarks[1] = {NoMark};

// The growth of a group day. Factor = (1 - s) * VOORatio + s * UPRORatio for the share s that
// any day of its series is walked with; WipedFactor is the same with the UPRO term 0.
struct DayFactors {
    double Factor;
    double WipedFactor;
};

// The series of all days (the first twelve days of a path), read in place.
struct BaseSeries {
    const double* Volat = nullptr;
    const double* VOORatio = nullptr;
    const double* UPRORatio = nullptr;
    uint32_t Size = 0;
};

// The batch's tables as the vector walk reads them: plain pointers into BatchData, and each
// series as one code, its offset in the flat arrays << 32 | its size.
struct WideView {
    const double* Pairs = nullptr;      // window batches: Volat, Factor of the days, so one line holds both
    const double* Factors = nullptr;    // Factor, WipedFactor of the drawn groups' days, the same way
    const int64_t* CutBits = nullptr;   // per window bucket
    const int64_t* SeriesOf = nullptr;  // per bucket: [2i] the series below its cut, [2i + 1] above
    int32_t Shift = 0;
    int64_t Base = 0;
    int64_t Last = 0;
    // The same over buckets fine enough that most hold no threshold: the series of the bucket's
    // group, or -1 where the bucket holds a threshold and the coarse buckets decide.
    const int64_t* FineSeries = nullptr;
    int32_t FineShift = 0;
    int64_t FineBase = 0;
    int64_t FineLast = 0;
    int64_t FixedSeries = 0;            // the fixed group's series
    int32_t Days = 0;
    double Expense = 0;
    uint32_t UPROBankr = 0;
    const int32_t* Marks = NoMarks;
};

// An allocator that leaves new elements of a trivial type unset: the batch's tables are written
// whole right after they are sized, so zeroing them first would only cost time.
template <class T>
struct UnsetAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnsetAllocator<U>;
    };
    UnsetAllocator() = default;
    template <class U>
    explicit UnsetAllocator(const UnsetAllocator<U>&) {}
    template <class U>
    void construct(U* p) {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// The vector walk's tables of a window batch that follow from the sizes of the group series
// alone, not from the shares: made once for a market and read by all of its window batches.
struct WideFrame {
    std::array<uint32_t, GroupCount> Sizes{};
    std::vector<int64_t> Cut, Series, Fine;
};

struct BatchData {
    BatchData() = default;
    // Groups and Wide point into the vectors: a move keeps the buffers, a copy would not.
    BatchData(BatchData&&) = default;
    BatchData& operator=(BatchData&&) = default;
    BatchData(const BatchData&) = delete;
    BatchData& operator=(const BatchData&) = delete;

    int32_t Days = 0;
    double Capital = 0;
    double Expense = 0;
    bool Wipe = false;          // IsBankruptcy: one wipe-out draw per walked day
    uint32_t UPROBankr = 0;
    int32_t FixedGroup = -1;    // >= 0: days 13.. come from this group, no window
    bool FixedShares = false;   // the ratio under test on every day (bankruptcy workers only)
    double FixedUPRO = 0;       // its shares
    double FixedVOO = 0;
    GroupArray Ratios{};
    RandomJump DaysJump;        // the generator over one path's draws
    VolThresholds Thresholds;
    WindowGroups Window;        // the groups and series of twelve-day sums (days 13..)
    BaseSeries Base;
    std::vector<DayFactors, UnsetAllocator<DayFactors>> Factors;  // the drawn groups' days, group after group
    std::array<GroupSeries, GroupCount> Groups{};
    SimdLevel Simd = SimdLevel::Plain;  // what the walk of days 13.. uses
    std::vector<double, UnsetAllocator<double>> FlatPairs;  // for the vector walk of a window batch
    std::shared_ptr<const WideFrame> Frame;                   // the same
    WideView Wide;
    const int32_t* Marks = NoMarks;  // also in Wide
    int32_t MarkCount = 0;
};

// Prepares a batch of the plan's paths walked with the shares under test. The batch reads the
// market's price series in place, so they must not change while it lives. testShares: a
// bankruptcy batch, which walks the ratio under test on every day when a group is fixed.
// A window batch's days are prepared by the engine's threads, so it must not be called from
// one of their units.
BatchData PrepareBatch(const MarketData& market, const EngineState& engine, const PathPlan& plan,
                       const SharesUnderTest& shares, bool testShares);

}  // namespace morv
