#include "jobs/ChartData.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/DayRiskFile.h"
#include "jobs/EvSimulation.h"
#include "jobs/WealthBands.h"
#include "market/Mortality.h"
#include "model/Calendar.h"

namespace morv {

namespace {

constexpr int32_t WealthCapPercent = 99;

std::vector<HistogramBin> WealthBins(const TArrayReal& sorted, int32_t binCount) {
    if (sorted.empty() || binCount < 1) return {};
    const double lo = sorted.front();
    double hi = sorted[static_cast<std::size_t>(PercentileIndex(static_cast<int64_t>(sorted.size()), WealthCapPercent))];
    if (hi <= lo) hi = sorted.back();
    // All paths ending alike leave one bin of no width.
    if (hi <= lo) return {HistogramBin{lo, lo, static_cast<int64_t>(sorted.size())}};
    const double width = (hi - lo) / binCount;
    std::vector<HistogramBin> bins(static_cast<std::size_t>(binCount));
    for (int32_t b = 0; b < binCount; ++b) bins[b] = {lo + b * width, b + 1 == binCount ? hi : lo + (b + 1) * width, 0};
    for (double v : sorted) {
        const auto b = static_cast<int32_t>(std::floor((v - lo) / width));
        ++bins[static_cast<std::size_t>(std::clamp(b, 0, binCount - 1))].Count;
    }
    return bins;
}

std::vector<YearBankruptcy> BankruptcyByYear(const TEvOutcome& ev, const std::optional<DeathWeight>& weight) {
    std::vector<YearBankruptcy> years;
    if (ev.Days < 1 || ev.Sims < 1) return years;
    int32_t year = 1;
    auto onDay = [&](int32_t day, const WeightedSums& sums) {
        if (day < YearEnd(year, ev.Days)) return;
        years.push_back({year, sums.total * 100 / ev.Sims, sums.weighted * 100 / ev.Sims});
        ++year;
    };
    if (weight) {
        WeightedPass(ev.BankruptByDay, ev.Days, *weight, onDay);
        return years;
    }
    WeightedSums sums;
    for (int32_t i = 1; i <= ev.Days && static_cast<std::size_t>(i) < ev.BankruptByDay.size(); ++i) {
        sums.total += ev.BankruptByDay[i];
        onDay(i, sums);
    }
    return years;
}

}  // namespace

RiskBudgetData RiskBudgetOf(const ProfileState& profile) {
    RiskBudgetData data;
    const TArrayReal& table = profile.TableDayRisk;
    const double born = profile.UserParams.DateOfBirth;
    // The highest index is the earliest date.
    for (std::size_t i = table.size(); i-- > 0;)
        data.Points.push_back({DateOfIndex(born, static_cast<int32_t>(i)), table[i] * 100});
    const int32_t today = profile.UserParams.BusinessDaysLeft;
    if (today >= 0 && static_cast<std::size_t>(today) < table.size())
        data.Today = DatedValue{DateOfIndex(born, today), table[static_cast<std::size_t>(today)] * 100};
    return data;
}

std::optional<EvChartData> EvChartOf(const MarketData& market, const CaseResults& results, int32_t binCount) {
    if (!results.LastEv) return std::nullopt;
    const TEvOutcome& ev = *results.LastEv;
    EvChartData data;
    data.Bins = WealthBins(ev.SortedWealth, binCount);
    const std::array<int32_t, 5> percents{10, 25, 50, 75, 90};
    for (std::size_t k = 0; k < percents.size(); ++k) {
        const int64_t i = PercentileIndex(static_cast<int64_t>(ev.SortedWealth.size()), percents[k]);
        data.Percentiles[k] = {percents[k], ev.SortedWealth.empty() ? 0.0 : ev.SortedWealth[static_cast<std::size_t>(i)]};
    }
    data.EV = ev.EV;
    data.Capital = ev.Capital;
    data.Sims = ev.Sims;
    data.Days = ev.Days;
    std::string error;
    const std::optional<DeathWeight> weight =
        DeathWeight::For(market.ProbDeathTables, ev.Today, ev.DateOfBirth, ev.Days, error);
    data.Weighted = weight.has_value();
    data.Years = BankruptcyByYear(ev, weight);
    data.Bands = ev.Bands;
    return data;
}

GroupSharesData GroupSharesOf(const MarketData& market, const ProfileState& profile) {
    GroupSharesData data;
    for (int g = 0; g < GroupCount; ++g) data.Percent[g] = profile.SavedGroupRatios[g] * 100;
    // Today's advice needs two days of history before the newest day has a group.
    if (market.SnP500Data.size() >= 2) {
        const int32_t g = market.SnP500Data.back().Group;
        if (g >= 0 && g < GroupCount) data.TodayGroup = g;
    }
    return data;
}

HistoryByGroup HistoryByGroupOf(const std::vector<TSnP500Day>& history) {
    HistoryByGroup byGroup;
    for (const TSnP500Day& d : history)
        if (d.Group >= 0 && d.Group < GroupCount) byGroup[static_cast<std::size_t>(d.Group)].push_back({d.Date, d.Close});
    return byGroup;
}

}  // namespace morv
