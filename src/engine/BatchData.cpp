#include "engine/BatchData.h"

#include <bit>

#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "engine/RunRequest.h"

namespace morv {

namespace {

// The same operations, in the same order, as the day rule of the walk:
// (v x VOORatio + u) with u = s x UPRORatio, or u = 0 on a wiped-out day.
double DayFactor(double uproShare, double vooShare, double vooRatio, double uproRatio) {
    return vooShare * vooRatio + uproShare * uproRatio;
}
double WipedDayFactor(double vooShare, double vooRatio) { return vooShare * vooRatio + 0.0; }

void PrepareGroup(DayFactors* out, const TArrPriceData& src, double uproShare, double vooShare) {
    for (std::size_t i = 0; i < src.size(); ++i)
        out[i] = {DayFactor(uproShare, vooShare, src.VOORatio[i], src.UPRORatio[i]),
                  WipedDayFactor(vooShare, src.VOORatio[i])};
}

// Never changes: built once for the whole run.
const VolThresholds& Thresholds() {
    static const VolThresholds t = VolThresholds::Build();
    return t;
}
const WindowGroups& WindowBuckets() {
    static const WindowGroups w(Thresholds().Rows[MaxWindow], nullptr);
    return w;
}

// The groups of window sums in buckets 64 times finer than WindowBuckets' (bits >> Shift), where
// a bucket that holds no threshold has one group for all its sums; -1 where it holds one.
struct FineBuckets {
    int Shift = 0;
    int64_t Base = 0, Last = 0;
    std::vector<int8_t> Group;
};
const FineBuckets& FineWindowBuckets() {
    static const FineBuckets fine = [] {
        const WindowGroups& coarse = WindowBuckets();
        const ThresholdRow& row = Thresholds().Rows[MaxWindow];
        FineBuckets f;
        int refine = 6;
        while (refine > 0 && ((coarse.Last() + 1) << refine) > 8192) --refine;
        f.Shift = coarse.Shift() - refine;
        auto key = [&](double x) { return std::bit_cast<int64_t>(x) >> f.Shift; };
        // Bucket 0 takes every sum below the first threshold's bucket, the last every sum above
        // the last threshold's bucket (and NaN), as in WindowGroups.
        f.Base = key(row.T[0]) - 1;
        f.Last = key(row.T[ComparedBounds - 1]) - f.Base + 1;
        f.Group.resize(static_cast<std::size_t>(f.Last) + 1);
        for (int64_t i = 0; i <= f.Last; ++i) {
            int below = 0;
            bool holds = false;
            for (int t = 0; t < ComparedBounds; ++t) {
                const int64_t k = key(row.T[t]);
                if (i > 0 && k < f.Base + i) ++below;
                if (i > 0 && k == f.Base + i) holds = true;
            }
            f.Group[static_cast<std::size_t>(i)] = static_cast<int8_t>(holds ? -1 : below);
        }
        return f;
    }();
    return fine;
}

// The vector walk holds offsets in 32 bits.
bool FitsWide(std::size_t total) { return total < (std::size_t{1} << 31); }

int64_t SeriesCode(int64_t offset, uint32_t size) { return offset << 32 | size; }

// The flat tables of the vector walk.
void PrepareWide(BatchData& b, const std::array<int64_t, GroupCount>& offset) {
    WideView& v = b.Wide;
    v.Factors = reinterpret_cast<const double*>(b.Factors.data());
    v.Days = b.Days;
    v.Expense = b.Expense;
    v.UPROBankr = b.UPROBankr;
    if (b.FixedGroup >= 0) {
        v.FixedSeries = SeriesCode(offset[b.FixedGroup], b.Groups[b.FixedGroup].Size);
        return;
    }
    const WindowGroups& w = WindowBuckets();
    for (const WindowBucket& k : w.Buckets()) {
        b.FlatCut.push_back(k.CutBits);
        b.FlatSeries.push_back(SeriesCode(offset[k.GroupLo], b.Groups[k.GroupLo].Size));
        b.FlatSeries.push_back(SeriesCode(offset[k.GroupHi], b.Groups[k.GroupHi].Size));
    }
    const FineBuckets& fine = FineWindowBuckets();
    for (int8_t g : fine.Group) b.FlatFine.push_back(g < 0 ? -1 : SeriesCode(offset[g], b.Groups[g].Size));
    v.FineSeries = b.FlatFine.data();
    v.FineShift = fine.Shift;
    v.FineBase = fine.Base;
    v.FineLast = fine.Last;
    v.Pairs = b.FlatPairs.data();
    v.CutBits = b.FlatCut.data();
    v.SeriesOf = b.FlatSeries.data();
    v.Shift = w.Shift();
    v.Base = w.Base();
    v.Last = w.Last();
}

}  // namespace

BatchData PrepareBatch(const MarketData& market, const EngineState& engine, const PathPlan& plan,
                       const SharesUnderTest& shares, bool testShares) {
    const int32_t days = plan.Days;
    BatchData b;
    b.Days = days;
    b.Capital = plan.Capital;
    b.Expense = plan.DailyExpences;
    b.Wipe = plan.IsBankruptcy;
    b.UPROBankr = static_cast<uint32_t>(plan.UPROBankr);
    b.FixedGroup = shares.FixedGroup;
    b.FixedShares = testShares && shares.FixedGroup >= 0;
    b.Ratios = shares.Ratios;
    b.DaysJump = RandomJumpBy(static_cast<uint64_t>(days > 0 ? days : 0));
    b.Thresholds = Thresholds();

    const TArrPriceData& base = market.BasePrices;
    b.Base = {base.Volat.data(), base.VOORatio.data(), base.UPRORatio.data(), static_cast<uint32_t>(base.size())};
    if (b.FixedShares) {
        b.FixedUPRO = shares.TestUPRO;
        b.FixedVOO = shares.TestVOO;
    }
    // The drawn groups' days, group after group in one array.
    std::array<int64_t, GroupCount> offset{};
    std::size_t total = 0;
    auto drawn = [&](int g) { return days >= 13 && (b.FixedGroup < 0 || b.FixedGroup == g); };
    for (int g = 0; g < GroupCount; ++g) {
        offset[g] = static_cast<int64_t>(total);
        if (drawn(g)) total += market.GroupPrices[g].size();
    }
    b.Simd = days > MaxWindow && FitsWide(total) ? ChooseSimd(engine.EngineSimd) : SimdLevel::Plain;
    const bool pairs = b.Simd != SimdLevel::Plain && b.FixedGroup < 0;
    b.Factors.resize(total);
    if (pairs) b.FlatPairs.resize(2 * total);
    auto prepare = [&](int32_t g) {
        if (!drawn(g)) return;
        DayFactors* out = b.Factors.data() + offset[g];
        const TArrPriceData& src = market.GroupPrices[g];
        if (b.FixedShares)
            PrepareGroup(out, src, shares.TestUPRO, shares.TestVOO);
        else
            PrepareGroup(out, src, b.Ratios[g], 1.0 - b.Ratios[g]);
        b.Groups[g] = {src.Volat.data(), out, static_cast<uint32_t>(src.size())};
        if (!pairs) return;
        double* p = b.FlatPairs.data() + 2 * offset[g];
        for (std::size_t i = 0; i < src.size(); ++i) {
            p[2 * i] = src.Volat[i];
            p[2 * i + 1] = out[i].Factor;
        }
    };
    // All groups of a window batch take tens of microseconds on one thread, less than handing
    // them to the pool's threads and gathering them back.
    for (int32_t g = 0; g < GroupCount; ++g) prepare(g);
    b.Window = WindowBuckets().WithSeries(b.Groups.data());
    if (b.Simd != SimdLevel::Plain) PrepareWide(b, offset);
    return b;
}

}  // namespace morv
