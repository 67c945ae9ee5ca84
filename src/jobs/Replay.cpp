/*
 * Replays a profile's plan through real price days from many start days and sums up how the advice
 * fares beside all VOO and all UPRO. ReplayOfSession builds the plan, turns the loaded series
 * oldest first and hands both to ReplayHistory. That checks the inputs, groups the days, walks the
 * three plans from each start through WalkPlan and then takes the summary from the rows. The
 * checks must come first, since the walks index the series without testing its bounds.
 */
#include "jobs/Replay.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "jobs/ReplayWalk.h"
#include "market/BundledDays.h"
#include "market/VolGroups.h"
#include "model/Dates.h"

namespace morv {

namespace {

// The walk of one plan from series day `first`; share(i) is the UPRO share of day i.
template <class Share>
ReplayOutcome Walk(const ReplayPlan& plan, const TArrPriceData& series, std::size_t first, Share share) {
    ReplayOutcome out;
    RunningDrawdown drawdown(plan.Capital);
    double capital = plan.Capital;
    // The callback sees only days that left some capital, so after the last day capital holds the
    // final wealth. When the walk runs out, both it and the drawdown stop at the day before and
    // are not used.
    out.RanOutDay = WalkPlan(plan, series, first, plan.Days, share, [&](std::size_t i, double c) {
        capital = c;
        drawdown.Add(i, c);
    });
    if (out.RanOut()) {
        // RanOutDay counts from 1: a walk from index 12 that runs out on its day 1 ended on series
        // day 12. FinalWealth keeps its default of 0.
        out.RanOutDate = series.Date[first + static_cast<std::size_t>(out.RanOutDay - 1)];
        out.WorstDrawdown = 1;
        return out;
    }
    out.WorstDrawdown = drawdown.Worst;
    out.FinalWealth = capital;
    return out;
}

// Taken by value because sorting reorders it. For 1, 3, 5, 9 the middle two give 4.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string LineText(std::size_t i) { return "line " + std::to_string(i + 1); }

}  // namespace

std::optional<Refusal> ReplayInputsRefusal(const ReplayPlan& plan, const TArrPriceData& series) {
    if (plan.Days < 1) return RefusalOf("The plan has no business days to cover: there is nothing to replay");
    // Written as a negated comparison so that a NaN capital is refused as well; infinity needs the
    // second test.
    if (!(plan.Capital > 0) || !std::isfinite(plan.Capital))
        return RefusalOf("The plan needs a stock capital above 0");
    for (std::size_t i = 0; i < series.size(); ++i) {
        for (double r : {series.VOORatio[i], series.UPRORatio[i]})
            if (!std::isfinite(r) || r < 0)
                return RefusalOf("The price series holds a daily ratio that is no number of at least 0 (" +
                                 LineText(i) + ")");
        // A damaged or reordered series would replay a history that never was.
        if (i > 0 && !(series.Date[i] > series.Date[i - 1]))
            return RefusalOf("The days of the price series are not in date order: " + FormatDateDMY(series.Date[i]) +
                             " (" + LineText(i) + ") does not come after " + FormatDateDMY(series.Date[i - 1]));
    }
    return std::nullopt;
}

namespace {

std::optional<Refusal> InputsRefusal(const ReplayPlan& plan, const TArrPriceData& series) {
    if (auto refused = ReplayInputsRefusal(plan, series)) return refused;
    // The first start lies GroupWindow days into the series, so that its group has earlier days to
    // rest on. This minimum also ensures that ReplayHistory gets at least one row.
    const std::size_t needed = GroupWindow + static_cast<std::size_t>(plan.Days);
    if (series.size() < needed)
        return RefusalOf("The price series holds " + std::to_string(series.size()) + " days; a replay of " +
                         std::to_string(plan.Days) + " business days needs at least " + std::to_string(needed) +
                         " (12 more, for the group of the first day)");
    return std::nullopt;
}

}  // namespace

const char* ReplayKindName(ReplayKind k) {
    switch (k) {
        case ReplayKind::Advice: return "Advice";
        case ReplayKind::AllVoo: return "0 % UPRO";
        case ReplayKind::AllUpro: return "100 % UPRO";
    }
    return "";
}

ReplaySeries ReplaySeriesOf(const ReplayPlan& plan, const TArrPriceData& series) {
    return {plan, series.size(), HasEstimatedDates(series.Date)};
}

Outcome<ReplayResult> ReplayHistory(const ReplayPlan& plan, const TArrPriceData& series) {
    if (auto refused = InputsRefusal(plan, series)) return *std::move(refused);
    ReplayResult r;
    // Fills just the base part of the result; Rows and Summary stay empty for the steps below.
    static_cast<ReplaySeries&>(r) = ReplaySeriesOf(plan, series);
    const std::vector<int32_t> groups = GroupsOfDays(series.VOORatio);
    const auto days = static_cast<std::size_t>(plan.Days);
    // A start counts only if its whole walk fits. With 1000 price days and 500 plan days, the
    // starts are 12 and 263; 514 would need 1014 days.
    for (std::size_t first = GroupWindow; first + days <= series.size(); first += ReplayStartSpacing) {
        ReplayRow row;
        row.StartDate = series.Date[first];
        row.StartDay = first;
        // The three outcomes must stand in the order of ReplayKind, as the summary and the report
        // read them by that index. groups is indexed by series day, like the prices.
        row.Outcomes[0] = Walk(plan, series, first, [&](std::size_t i) { return plan.Shares[groups[i]]; });
        row.Outcomes[1] = Walk(plan, series, first, [](std::size_t) { return 0.0; });
        row.Outcomes[2] = Walk(plan, series, first, [](std::size_t) { return 1.0; });
        r.Rows.push_back(row);
    }
    for (int k = 0; k < ReplayKinds; ++k) {
        std::vector<double> finals;
        for (const ReplayRow& row : r.Rows) {
            // A start that ran out enters with 0 instead of being left out, so if two of three ran
            // out, the median is 0.
            finals.push_back(row.Outcomes[k].FinalWealth);
            if (row.Outcomes[k].RanOut()) ++r.Summary.RanOut[k];
        }
        r.Summary.MedianFinalWealth[k] = Median(std::move(finals));
    }
    return r;
}

ReplayPlan ReplayPlanOf(const ProfileState& profile) {
    const TParameter& p = profile.UserParams;
    // Filled by position, so the order must follow the fields of ReplayPlan.
    return {p.StocksCapital, p.DailyExpences, p.TodayDayLeft, profile.SavedGroupRatios};
}

TArrPriceData OldestFirst(const TArrPriceData& loaded) {
    const std::size_t n = loaded.size();
    TArrPriceData out;
    out.resize(n);
    // Index 0, the newest day, goes to n - 1. Without this turn the date check in
    // ReplayInputsRefusal would refuse the series.
    for (std::size_t i = 0; i < n; ++i) out.set(n - 1 - i, loaded.at(i));
    return out;
}

Outcome<ReplayResult> ReplayOfSession(const MarketData& market, const ProfileState& profile) {
    return ReplayHistory(ReplayPlanOf(profile), OldestFirst(market.BasePrices));
}

}  // namespace morv
