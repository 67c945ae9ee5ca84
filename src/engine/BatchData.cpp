#include "engine/BatchData.h"

#include <algorithm>
#include <bit>
#include <memory>

#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "engine/RunRequest.h"
#include "engine/Workers.h"

namespace morv {

namespace {

// The same operations, in the same order, as the day rule of the walk:
// (v x VOORatio + u) with u = s x UPRORatio, or u = 0 on a wiped-out day.
double DayFactor(double uproShare, double vooShare, double vooRatio, double uproRatio) {
    return vooShare * vooRatio + uproShare * uproRatio;
}
double WipedDayFactor(double vooShare, double vooRatio) { return vooShare * vooRatio + 0.0; }

// Days lo..hi-1 of a group's series; pairs, when not null, also gets each day's Volat, Factor.
void PrepareDays(DayFactors* out, double* pairs, const TArrPriceData& src, double uproShare, double vooShare,
                 std::size_t lo, std::size_t hi) {
    for (std::size_t i = lo; i < hi; ++i)
        out[i] = {DayFactor(uproShare, vooShare, src.VOORatio[i], src.UPRORatio[i]),
                  WipedDayFactor(vooShare, src.VOORatio[i])};
    if (pairs == nullptr) return;
    for (std::size_t i = lo; i < hi; ++i) {
        pairs[2 * i] = src.Volat[i];
        pairs[2 * i + 1] = out[i].Factor;
    }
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

// The tables of a window batch's vector walk for groups of these sizes, laid out one after the
// other in that order.
std::shared_ptr<const WideFrame> MakeWideFrame(const std::array<uint32_t, GroupCount>& sizes) {
    auto f = std::make_shared<WideFrame>();
    f->Sizes = sizes;
    std::array<int64_t, GroupCount> offset{};
    for (int g = 1; g < GroupCount; ++g) offset[g] = offset[g - 1] + sizes[g - 1];
    auto code = [&](int32_t g) { return SeriesCode(offset[g], sizes[g]); };
    const WindowGroups& w = WindowBuckets();
    for (const WindowBucket& k : w.Buckets()) {
        f->Cut.push_back(k.CutBits);
        f->Series.push_back(code(k.GroupLo));
        f->Series.push_back(code(k.GroupHi));
    }
    const FineBuckets& fine = FineWindowBuckets();
    f->Fine.reserve(fine.Group.size());
    for (int8_t g : fine.Group) f->Fine.push_back(g < 0 ? -1 : code(g));
    return f;
}

// The window batches of a market share one frame: made again only when its series change size.
std::shared_ptr<const WideFrame> WideFrameFor(const EngineState& engine, const std::array<uint32_t, GroupCount>& sizes) {
    if (!engine.EngineWideFrame || engine.EngineWideFrame->Sizes != sizes) engine.EngineWideFrame = MakeWideFrame(sizes);
    return engine.EngineWideFrame;
}

// The flat tables of the vector walk.
void PrepareWide(BatchData& b, const EngineState& engine, const std::array<int64_t, GroupCount>& offset) {
    WideView& v = b.Wide;
    v.Factors = reinterpret_cast<const double*>(b.Factors.data());
    v.Days = b.Days;
    v.Expense = b.Expense;
    v.UPROBankr = b.UPROBankr;
    if (b.FixedGroup >= 0) {
        v.FixedSeries = SeriesCode(offset[b.FixedGroup], b.Groups[b.FixedGroup].Size);
        return;
    }
    std::array<uint32_t, GroupCount> sizes{};
    for (int g = 0; g < GroupCount; ++g) sizes[g] = b.Groups[g].Size;
    b.Frame = WideFrameFor(engine, sizes);
    const WindowGroups& w = WindowBuckets();
    const FineBuckets& fine = FineWindowBuckets();
    v.FineSeries = b.Frame->Fine.data();
    v.FineShift = fine.Shift;
    v.FineBase = fine.Base;
    v.FineLast = fine.Last;
    v.Pairs = b.FlatPairs.data();
    v.CutBits = b.Frame->Cut.data();
    v.SeriesOf = b.Frame->Series.data();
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
    for (int32_t g = 0; g < GroupCount; ++g)
        if (drawn(g))
            b.Groups[g] = {market.GroupPrices[g].Volat.data(), b.Factors.data() + offset[g],
                           static_cast<uint32_t>(market.GroupPrices[g].size())};
    // Days lo..hi-1 of the drawn groups, laid out one after the other.
    auto prepare = [&](std::size_t lo, std::size_t hi) {
        for (int32_t g = 0; g < GroupCount; ++g) {
            const auto first = static_cast<std::size_t>(offset[g]);
            const std::size_t a = std::max(lo, first), e = std::min(hi, first + b.Groups[g].Size);
            if (!drawn(g) || a >= e) continue;
            DayFactors* out = b.Factors.data() + first;
            double* p = pairs ? b.FlatPairs.data() + 2 * first : nullptr;
            const double upro = b.FixedShares ? shares.TestUPRO : b.Ratios[g];
            const double voo = b.FixedShares ? shares.TestVOO : 1.0 - b.Ratios[g];
            PrepareDays(out, p, market.GroupPrices[g], upro, voo, a - first, e - first);
        }
    };
    // A window batch's days are written by all of the engine's threads, a part each: the writes
    // wait for the cores whose walks of the last batch still hold those lines, and spread over
    // the threads they wait side by side. A fixed group's few days stay on this thread.
    const int32_t parts = b.FixedGroup < 0 && total > 0 ? PoolFor(engine).Threads() : 1;
    if (parts <= 1) {
        prepare(0, total);
    } else {
        auto part = [&](int32_t k) {
            prepare(total * static_cast<std::size_t>(k) / static_cast<std::size_t>(parts),
                    total * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(parts));
        };
        RunWorkers(engine, parts, part);
    }
    b.Window = WindowBuckets().WithSeries(b.Groups.data());
    if (b.Simd != SimdLevel::Plain) PrepareWide(b, engine, offset);
    return b;
}

}  // namespace morv
