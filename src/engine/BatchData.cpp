#include "engine/BatchData.h"

#include "model/Session.h"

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

// The vector walk holds offsets in 32 bits.
bool FitsWide(std::size_t total) { return total < (std::size_t{1} << 31); }

int64_t SeriesCode(int64_t offset, uint32_t size) { return offset << 32 | size; }

// The flat tables of the vector walk.
void PrepareWide(const Session& s, BatchData& b, const std::array<int64_t, GroupCount>& offset) {
    WideView& v = b.Wide;
    v.Factors = reinterpret_cast<const double*>(b.Factors.data());
    v.Days = b.Days;
    v.Expense = b.Expense;
    v.UPROBankr = b.UPROBankr;
    if (b.FixedGroup >= 0) {
        v.FixedSeries = SeriesCode(offset[b.FixedGroup], b.Groups[b.FixedGroup].Size);
        return;
    }
    b.FlatPairs.resize(2 * b.Factors.size());
    for (int g = 0; g < GroupCount; ++g) {
        const std::vector<double>& volat = s.GroupPrices[g].Volat;
        for (std::size_t i = 0; i < volat.size(); ++i) {
            const auto at = 2 * (static_cast<std::size_t>(offset[g]) + i);
            b.FlatPairs[at] = volat[i];
            b.FlatPairs[at + 1] = b.Factors[at / 2].Factor;
        }
    }
    const WindowGroups& w = WindowBuckets();
    for (const WindowBucket& k : w.Buckets()) {
        b.FlatCut.push_back(k.CutBits);
        b.FlatSeries.push_back(SeriesCode(offset[k.GroupLo], b.Groups[k.GroupLo].Size));
        b.FlatSeries.push_back(SeriesCode(offset[k.GroupHi], b.Groups[k.GroupHi].Size));
    }
    v.Pairs = b.FlatPairs.data();
    v.CutBits = b.FlatCut.data();
    v.SeriesOf = b.FlatSeries.data();
    v.Shift = w.Shift();
    v.Base = w.Base();
    v.Last = w.Last();
}

}  // namespace

BatchData PrepareBatch(const Session& s, int32_t days, double capital, double dailyExpences,
                       const TRatioEntry* fixedShares) {
    BatchData b;
    b.Days = days;
    b.Capital = capital;
    b.Expense = dailyExpences;
    b.Wipe = s.UserParams.IsBankruptcy;
    b.UPROBankr = static_cast<uint32_t>(s.UserParams.UPROBankr);
    b.FixedGroup = s.FixedGroup;
    b.FixedShares = fixedShares != nullptr && s.FixedGroup >= 0;
    b.Ratios = s.GroupRatios;
    b.DaysJump = RandomJumpBy(static_cast<uint64_t>(days > 0 ? days : 0));
    b.Thresholds = Thresholds();

    const TArrPriceData& base = s.BasePrices;
    b.Base = {base.Volat.data(), base.VOORatio.data(), base.UPRORatio.data(), static_cast<uint32_t>(base.size())};
    if (b.FixedShares) {
        b.FixedUPRO = fixedShares->UPROPart;
        b.FixedVOO = fixedShares->VOOPart;
    }
    // The drawn groups' days, group after group in one array.
    std::array<int64_t, GroupCount> offset{};
    std::size_t total = 0;
    auto drawn = [&](int g) { return days >= 13 && (b.FixedGroup < 0 || b.FixedGroup == g); };
    for (int g = 0; g < GroupCount; ++g) {
        offset[g] = static_cast<int64_t>(total);
        if (drawn(g)) total += s.GroupPrices[g].size();
    }
    b.Factors.resize(total);
    for (int g = 0; g < GroupCount; ++g) {
        if (!drawn(g)) continue;
        DayFactors* out = b.Factors.data() + offset[g];
        if (b.FixedShares)
            PrepareGroup(out, s.GroupPrices[g], fixedShares->UPROPart, fixedShares->VOOPart);
        else
            PrepareGroup(out, s.GroupPrices[g], b.Ratios[g], 1.0 - b.Ratios[g]);
        b.Groups[g] = {s.GroupPrices[g].Volat.data(), out, static_cast<uint32_t>(s.GroupPrices[g].size())};
    }
    b.Window = WindowBuckets().WithSeries(b.Groups.data());
    b.Simd = days > MaxWindow && FitsWide(total) ? ChooseSimd(s.EngineSimd) : SimdLevel::Plain;
    if (b.Simd != SimdLevel::Plain) PrepareWide(s, b, offset);
    return b;
}

}  // namespace morv
