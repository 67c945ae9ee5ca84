#include "engine/DailyRiskTable.h"

#include <algorithm>
#include <optional>
#include <string>

#include "engine/EngineState.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "market/Mortality.h"
#include "model/Format.h"
#include "model/RunControl.h"

namespace morv {

namespace {

bool ProgressDay(int32_t i, int32_t days) { return i % 100 == 0 || i == days; }

void LogProgress(FrontEnd& ui, int32_t day, double bankrupt, double weighted) {
    ui.AddLogLine(Format("Day: %d, Bankruptcy: %.3f, with ProbDeath: %.3f", {int64_t{day}, bankrupt, weighted}));
}

// The simulation both procedures start with; nullopt when it could not run to its end.
std::optional<TArrayInt> SimulateShares(const EngineContext& ctx, const DailyRiskRequest& req) {
    ctx.Log().AddLogLine("");
    auto bankruptByDay = Runs(ctx).SimulateBankruptByDay(ctx, req.Plan, AllGroups(req.Shares), req.Sims);
    if (!bankruptByDay || ctx.Run.AppClosing) return std::nullopt;
    ctx.Log().AddLogLine("");
    return bankruptByDay;
}

// The first weighted pass with its progress lines; returns the sums over all days.
WeightedSums LoggedWeightedPass(FrontEnd& ui, const TArrayInt& bankruptByDay, int32_t days, int32_t n,
                                const DeathWeight& w) {
    return WeightedPass(bankruptByDay, days, w, [&](int32_t i, const WeightedSums& upTo) {
        if (ProgressDay(i, days)) LogProgress(ui, i, upTo.total * 100 / n, upTo.weighted * 100 / n);
    });
}

// A weighted sum of 0 leaves the limit undefined: the old values stay in place.
bool RefuseZeroWeight(FrontEnd& ui, const WeightedSums& sums, int32_t n) {
    if (sums.weighted > 0) return false;
    ui.AddLogLine(Format("No bankruptcy with a death weight in %d simulations: the risk is kept unchanged.",
                             {int64_t{n}}));
    return true;
}

}  // namespace

std::optional<RealRiskResult> FindRealRisk(const EngineContext& ctx, const DailyRiskRequest& req) {
    const int32_t n = req.Sims, days = req.Plan.Days;
    if (n < 1) return std::nullopt;
    const auto bankruptByDay = SimulateShares(ctx, req);
    if (!bankruptByDay) return std::nullopt;
    const WeightedSums sums = LoggedWeightedPass(ctx.Log(), *bankruptByDay, days, n, req.Weight);
    if (RefuseZeroWeight(ctx.Log(), sums, n)) return std::nullopt;
    return RealRiskResult{req.TargetRisk * sums.total / sums.weighted, sums.weighted / n};
}

std::optional<DayRiskTable> CreateTableDayRisk(const EngineContext& ctx, const DailyRiskRequest& req,
                                               int32_t businessDaysLeft, double dayZero) {
    const int32_t n = req.Sims, days = req.Plan.Days;
    if (n < 1) return std::nullopt;
    const auto bankruptByDay = SimulateShares(ctx, req);
    if (!bankruptByDay) return std::nullopt;
    const TArrayInt& b = *bankruptByDay;
    FrontEnd& log = ctx.Log();
    const WeightedSums sums = LoggedWeightedPass(log, b, days, n, req.Weight);
    if (RefuseZeroWeight(log, sums, n)) return std::nullopt;

    DayRiskTable out;
    // The death-weighted risk of the shares simulated, as FindRealRisk finds it.
    out.RealRisk = sums.weighted / n;
    const double koef = req.TargetRisk / (sums.weighted / n);
    log.AddLogLine(Format("Koef = %.4f", {koef}));
    TArrayReal cumRisk(static_cast<std::size_t>(days) + 1, 0.0);
    WeightedPass(b, days, req.Weight, [&](int32_t i, const WeightedSums& upTo) {
        cumRisk[i] = upTo.total * koef / n;
        if (ProgressDay(i, days)) LogProgress(log, i, upTo.total * koef * 100 / n, upTo.weighted * koef * 100 / n);
    });
    out.TodayRisk = cumRisk.back();
    out.Table = FillTableDayRisk(cumRisk, businessDaysLeft, dayZero);
    for (std::size_t i = out.Table.size(); i-- > 0;)
        log.AddLogLine(Format("Day: %d , Risk: %.4f ", {static_cast<int64_t>(i), out.Table[i] * 100}));
    return out;
}

TArrayReal FillTableDayRisk(const TArrayReal& cumRisk, int32_t businessDaysLeft, double dayZero) {
    const double budget = cumRisk.empty() ? 0.0 : cumRisk.back();
    const int32_t b = std::max(0, businessDaysLeft);
    TArrayReal table(static_cast<std::size_t>(b) + 1, 0.0);
    table[0] = dayZero;
    for (int32_t i = b; i >= 1; --i) {
        const std::size_t j = static_cast<std::size_t>(b - i);
        table[i] = j < cumRisk.size() ? budget - cumRisk[j] : 0.0;
    }
    return table;
}

}  // namespace morv
