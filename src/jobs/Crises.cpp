#include "jobs/Crises.h"

#include <algorithm>

#include "jobs/ReplayWalk.h"
#include "market/VolGroups.h"
#include "model/Dates.h"

namespace morv {

namespace {

// The same day and month `years` later; 29 February falls on the 28th.
double YearsAfter(double date, int years) {
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    y += years;
    if (m == 2 && d == 29 && EncodeDate(y, 3, 1) - EncodeDate(y, 2, 1) < 29) d = 28;
    return EncodeDate(y, m, d);
}

CrisisOutcome WalkCrisis(const ReplayPlan& plan, const TArrPriceData& series, const CrisisRow& row, ReplayKind kind,
                         const std::vector<int32_t>& groups) {
    CrisisOutcome out;
    std::array<double, 2> dates{}, upTo{};
    std::array<bool, 2> reached{};
    for (std::size_t k = 0; k < dates.size(); ++k) {
        dates[k] = YearsAfter(row.Fall.PeakDate, CrisisYearsLater[k]);
        upTo[k] = plan.Capital;
    }
    RunningDrawdown drawdown(plan.Capital);
    double capital = plan.Capital;
    const int32_t ranOutDay = WalkPlan(
        plan, series, row.FirstDay, row.DaysWalked,
        [&](std::size_t i) { return KindShare(kind, plan.Shares, groups, i); },
        [&](std::size_t i, double c) {
            capital = c;
            drawdown.Add(i, c);
            for (std::size_t k = 0; k < dates.size(); ++k) {
                if (series.Date[i] <= dates[k]) upTo[k] = c;
                if (series.Date[i] >= dates[k]) reached[k] = true;
            }
        });
    out.EndDate = series.Date[row.FirstDay + static_cast<std::size_t>((ranOutDay > 0 ? ranOutDay : row.DaysWalked) - 1)];
    if (ranOutDay > 0) {
        out.RanOutDate = out.EndDate;
        out.WorstDrawdown = 1;
        out.WorstDrawdownDate = out.RanOutDate;
        for (std::size_t k = 0; k < dates.size(); ++k) {
            // Gone by that date, or gone after it: then the wealth of that date is known.
            out.WealthLater[k] = out.RanOutDate <= dates[k] ? 0.0 : upTo[k];
        }
        return out;
    }
    out.FinalWealth = capital;
    out.WorstDrawdown = drawdown.Worst;
    out.WorstDrawdownDate = drawdown.Fell ? series.Date[drawdown.WorstDay] : 0;
    for (std::size_t k = 0; k < dates.size(); ++k)
        if (reached[k]) out.WealthLater[k] = upTo[k];
    return out;
}

}  // namespace

std::vector<IndexFall> FindFalls(const TArrPriceData& series, double depth) {
    std::vector<IndexFall> falls;
    if (series.empty()) return falls;
    std::size_t peak = 0, trough = 0;
    double level = 1, peakLevel = 1, troughLevel = 1;
    const auto close = [&](double recoveryDate) {
        // The tolerance keeps a fall of just the threshold, less the rounding of the walk, out.
        if (trough > peak && 1 - troughLevel / peakLevel > depth + 1e-12)
            falls.push_back({peak, trough, series.Date[peak], series.Date[trough], 1 - troughLevel / peakLevel,
                             recoveryDate});
    };
    for (std::size_t i = 1; i < series.size(); ++i) {
        level *= series.VOORatio[i];
        if (level >= peakLevel) {
            close(series.Date[i]);
            peak = trough = i;
            peakLevel = troughLevel = level;
        } else if (level < troughLevel) {
            trough = i;
            troughLevel = level;
        }
    }
    close(0);
    return falls;
}

Outcome<CrisesResult> ReplayCrises(const ReplayPlan& plan, const TArrPriceData& series) {
    if (auto refused = ReplayInputsRefusal(plan, series)) return *std::move(refused);
    CrisesResult r;
    static_cast<ReplaySeries&>(r) = ReplaySeriesOf(plan, series);
    const std::vector<int32_t> groups = GroupsOfDays(series.VOORatio);
    for (const IndexFall& fall : FindFalls(series)) {
        CrisisRow row;
        row.Fall = fall;
        // The plan holds its capital at the peak's close; the first day it grows is the next.
        row.FirstDay = fall.PeakDay + 1;
        if (row.FirstDay < GroupWindow) {
            ++r.FallsTooEarly;
            continue;
        }
        row.DaysWalked = static_cast<int32_t>(
            std::min<std::size_t>(static_cast<std::size_t>(plan.Days), series.size() - row.FirstDay));
        row.LastDate = series.Date[row.FirstDay + static_cast<std::size_t>(row.DaysWalked) - 1];
        for (int k = 0; k < ReplayKinds; ++k)
            row.Outcomes[static_cast<std::size_t>(k)] = WalkCrisis(plan, series, row, static_cast<ReplayKind>(k), groups);
        r.Rows.push_back(row);
    }
    return r;
}

Outcome<CrisesResult> CrisesOfSession(const MarketData& market, const ProfileState& profile) {
    return ReplayCrises(ReplayPlanOf(profile), OldestFirst(market.BasePrices));
}

}  // namespace morv
