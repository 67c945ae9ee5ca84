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

void PrepareGroup(std::vector<DayFactors>& out, const TArrPriceData& src, double uproShare, double vooShare) {
    out.resize(src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        out[i] = {DayFactor(uproShare, vooShare, src.VOORatio[i], src.UPRORatio[i]),
                  WipedDayFactor(vooShare, src.VOORatio[i])};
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
    b.Thresholds = VolThresholds::Build();

    const TArrPriceData& base = s.BasePrices;
    b.Base = {base.Volat.data(), base.VOORatio.data(), base.UPRORatio.data(), static_cast<uint32_t>(base.size())};
    if (b.FixedShares) {
        b.FixedUPRO = fixedShares->UPROPart;
        b.FixedVOO = fixedShares->VOOPart;
    }
    for (int g = 0; g < GroupCount; ++g) {
        const bool drawn = b.FixedGroup < 0 || b.FixedGroup == g;
        if (!drawn || days < 13) continue;
        if (b.FixedShares)
            PrepareGroup(b.GroupFactors[g], s.GroupPrices[g], fixedShares->UPROPart, fixedShares->VOOPart);
        else
            PrepareGroup(b.GroupFactors[g], s.GroupPrices[g], b.Ratios[g], 1.0 - b.Ratios[g]);
        b.Groups[g] = {s.GroupPrices[g].Volat.data(), b.GroupFactors[g].data(),
                       static_cast<uint32_t>(s.GroupPrices[g].size())};
    }
    b.Window = WindowGroups(b.Thresholds.Rows[MaxWindow], b.Groups.data());
    return b;
}

}  // namespace morv
