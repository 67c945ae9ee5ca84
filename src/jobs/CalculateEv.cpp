#include "jobs/Cases.h"

#include <optional>
#include <string>
#include <utility>

#include "engine/Simulation.h"
#include "jobs/CaseInputs.h"
#include "jobs/EvSimulation.h"
#include "jobs/Session.h"
#include "jobs/WealthBands.h"
#include "jobs/WealthPlanOfRun.h"
#include "market/Mortality.h"
#include "model/Format.h"

namespace morv {

namespace {

void LogEvTotals(FrontEnd& ui, double ev, double capital, int32_t days) {
    ui.AddLogLine(Format("EV:  Total: %f ", {ev}));
    // With no business day there is no daily growth to speak of.
    if (const auto daily = EvDailyPercent(ev, capital, days))
        ui.AddLogLine(Format("EV daily:  %.6f ", {*daily}));
    else
        ui.AddLogLine("EV daily:  n/a (no business days)");
    ui.AddLogLine("");
}

void LogPercentiles(FrontEnd& ui, const TArrayReal& sorted, double ev) {
    for (int32_t p : {10, 25, 50, 75, 90}) {
        const double v = sorted[static_cast<std::size_t>(PercentileIndex(static_cast<int64_t>(sorted.size()), p))];
        // Every path bankrupt leaves EV 0: a share of it has no value then.
        const std::string ofEv = ev == 0 ? std::string("n/a") : FormatFixed(v * 100 / ev, 2);
        ui.AddLogLine(Format("%dth Percentile: %f    %s  EV", {int64_t{p}, v, std::string_view(ofEv)}));
    }
}

}  // namespace

bool CalculateEV(Session& s, const PathPlan& plan, int32_t simulations) {
    const int32_t days = plan.Days;
    const double capital = plan.Capital;
    if (!CheckPriceSeries(s.Run.Ui(), s.Market, days)) return false;
    const double today = s.Run.Today();
    const auto weight = DeathWeightOrRefuse(s.Run, s.Market, s.Profile, days);
    if (!weight) return false;
    if (simulations < 1 || !(capital > 0)) {
        s.Run.Ui().AddLogLine("EV needs at least one simulation and a capital above 0.");
        return false;
    }
    s.Run.Ui().AddLogLine("");
    s.Run.Ui().StartCalcStatus("Calculate EV ...");
    // The paths walked are the share done.
    s.Run.Ui().PlanProgress(ProgressPlan{{WorkStep{WorkKind::Ev, simulations, days}}, &s.Run.Work(), s.Run.Work().Done(),
                                         std::nullopt, s.Engine.CpuCount});
    const EngineContext ctx{s.Run, s.Market, s.Engine};
    EvTallies paths;
    TWealthBands bands;
    WealthPlan kept;
    {
        YearWealth years = PlanYearWealth(days, simulations);
        // The profile's current shares, every day's group following the rolling volatility.
        paths = Runs(ctx).RunEvPaths(ctx, plan, AllGroups(s.Profile.SavedGroupRatios), simulations, &years);
        if (s.Run.AppClosing) return false;
        // Taken while the final wealth is still in path order; the recorded wealth is freed here.
        bands = WealthBandsOf(years, paths.FinalWealth, days, simulations);
        kept = WealthPlanOfRun(years, paths, days, simulations, today, capital);
    }
    TArrayReal& finalWealth = paths.FinalWealth;
    TArrayInt& bankruptByDay = paths.BankruptByDay;

    SortReals(finalWealth, 0, static_cast<int64_t>(finalWealth.size()) - 1);
    double sum = 0;
    for (double v : finalWealth) sum += v;
    const double ev = sum / simulations;
    LogEvTotals(s.Run.Ui(), ev, capital, days);
    LogPercentiles(s.Run.Ui(), finalWealth, ev);
    s.Run.Ui().AddLogLine("");
    if (days >= 1) {
        const WeightedSums sums = WeightedPass(bankruptByDay, days, *weight);
        s.Run.Ui().AddLogLine(Format("Day: %d, Bankruptcy: %.3f, with ProbDeath: %.3f",
                                 {int64_t{days}, sums.total * 100 / simulations, sums.weighted * 100 / simulations}));
    }
    s.Results.LastEv = TEvOutcome{std::move(finalWealth), std::move(bankruptByDay), days, simulations, ev, capital,
                          today, s.Profile.UserParams.DateOfBirth, std::move(bands)};
    // The run's bands are the plan of its day, which later recorded capitals are held against.
    if (!kept.Years.empty()) SaveWealthPlan(s.Install, s.Run, s.Profile, kept);
    s.Run.Ui().FinishCalcStatus("Calculate EV Finished.");
    return true;
}

}  // namespace morv
