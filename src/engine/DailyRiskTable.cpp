#include "engine/DailyRiskTable.h"

#include <optional>
#include <string>

#include "engine/EngineState.h"
#include "engine/ResultFiles.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "market/Mortality.h"
#include "model/Format.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

namespace {

bool ProgressDay(int32_t i, int32_t days) { return i % 100 == 0 || i == days; }

void LogProgress(FrontEnd& ui, int32_t day, double bankrupt, double weighted) {
    ui.AddLogLine(Format("Day: %d, Bankruptcy: %.3f, with ProbDeath: %.3f", {int64_t{day}, bankrupt, weighted}));
}

// The simulation both procedures start with; nullopt when it could not run to its end.
std::optional<TArrayInt> SimulateCurrentShares(const RunControl& run, const MarketData& market, ProfileState& profile,
                                               EngineState& engine, int32_t days, int32_t n, double capital,
                                               double dailyExpences) {
    run.Ui().AddLogLine("");
    profile.GroupRatios = profile.SavedGroupRatios;
    engine.FixedGroup = -1;
    TArrayInt bankruptByDay;
    if (!SimulateBankruptByDay(run, market, profile, engine, days, n, capital, dailyExpences, bankruptByDay) ||
        run.AppClosing)
        return std::nullopt;
    run.Ui().AddLogLine("");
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

bool FindRealRisk(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                  int32_t days, int32_t n, double capital, double dailyExpences) {
    const auto w = DeathWeightOrRefuse(run, market, profile, days);
    if (!w || n < 1) return false;
    const auto bankruptByDay = SimulateCurrentShares(run, market, profile, engine, days, n, capital, dailyExpences);
    if (!bankruptByDay) return false;
    const WeightedSums sums = LoggedWeightedPass(run.Ui(), *bankruptByDay, days, n, *w);
    if (RefuseZeroWeight(run.Ui(), sums, n)) return false;
    TParameter& p = profile.UserParams;
    p.TodayRisk = p.TargetRisk * sums.total / sums.weighted;
    p.RealRisk = sums.weighted / n;
    return true;
}

bool CreateTableDayRisk(const Installation& install, const RunControl& run, const MarketData& market,
                        ProfileState& profile, EngineState& engine, int32_t days, int32_t n, double capital,
                        double dailyExpences) {
    const auto w = DeathWeightOrRefuse(run, market, profile, days);
    if (!w || n < 1) return false;
    const auto bankruptByDay = SimulateCurrentShares(run, market, profile, engine, days, n, capital, dailyExpences);
    if (!bankruptByDay) return false;
    const TArrayInt& b = *bankruptByDay;
    const WeightedSums sums = LoggedWeightedPass(run.Ui(), b, days, n, *w);
    if (RefuseZeroWeight(run.Ui(), sums, n)) return false;

    // The death-weighted risk of the shares simulated, as FindRealRisk finds it.
    profile.UserParams.RealRisk = sums.weighted / n;
    const double koef = profile.UserParams.TargetRisk / (sums.weighted / n);
    run.Ui().AddLogLine(Format("Koef = %.4f", {koef}));
    TArrayReal cumRisk(static_cast<std::size_t>(days) + 1, 0.0);
    WeightedPass(b, days, *w, [&](int32_t i, const WeightedSums& upTo) {
        cumRisk[i] = upTo.total * koef / n;
        if (ProgressDay(i, days)) LogProgress(run.Ui(), i, upTo.total * koef * 100 / n, upTo.weighted * koef * 100 / n);
    });
    FillTableDayRisk(profile.UserParams, profile.TableDayRisk, cumRisk);
    for (std::size_t i = profile.TableDayRisk.size(); i-- > 0;)
        run.Ui().AddLogLine(Format("Day: %d , Risk: %.4f ", {static_cast<int64_t>(i), profile.TableDayRisk[i] * 100}));
    SaveTableDayRisk(install, run, profile, profile.TableDayRisk);
    return true;
}

void FillTableDayRisk(TParameter& p, TArrayReal& table, const TArrayReal& cumRisk) {
    p.TodayRisk = cumRisk.empty() ? 0.0 : cumRisk.back();
    const int32_t b = std::max(0, p.BusinessDaysLeft);
    table.resize(static_cast<std::size_t>(b) + 1, 0.0);
    for (int32_t i = b; i >= 1; --i) {
        const std::size_t j = static_cast<std::size_t>(b - i);
        table[i] = j < cumRisk.size() ? p.TodayRisk - cumRisk[j] : 0.0;
    }
}

}  // namespace morv
