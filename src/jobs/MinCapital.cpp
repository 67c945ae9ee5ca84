#include "jobs/MinCapital.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "jobs/CaseInputs.h"
#include "engine/Simulation.h"
#include "market/Mortality.h"
#include "model/Format.h"

namespace morv {

namespace {

void LogProbe(FrontEnd& ui, double capital, double risk) {
    ui.AddLogLine(Format("For ETF Capital = %.0f , Min Risk = %f ", {capital, risk * 100}));
}

}  // namespace

double MinRiskForCapital(const EngineContext& ctx, const PathPlan& plan, int32_t sims, const DeathWeight& w) {
    const EvTallies paths = Runs(ctx).RunEvPaths(ctx, plan, AllGroups(GroupArray{}), sims);
    if (ctx.Run.AppClosing || sims < 1) return 0;
    return WeightedPass(paths.BankruptByDay, plan.Days, w).weighted / sims;
}

bool CheckMinCapital(RunControl& run, const MarketData& market, const ProfileState& profile, EngineState& engine,
                     const PathPlan& plan, int32_t sims, double risk) {
    const int32_t days = plan.Days;
    const double capital = plan.Capital, dailyExpences = plan.DailyExpences;
    const std::string& name = profile.UserParams.ScreenName;
    run.CloseQuestion = "Setting up a new user is not complete. User " + name + " will be removed. Are you sure you want to quit?";
    const auto w = DeathWeightOrRefuse(run, market, profile, days);
    if (!w) return true;
    FrontEnd& ui = run.Ui();
    ui.AddLogLine("");
    const EngineContext ctx{run, market, engine};
    // A probe stopped by closing has no result: nothing of it is logged or compared.
    auto probe = [&](double c, double& r) {
        PathPlan at = plan;
        at.Capital = c;
        r = MinRiskForCapital(ctx, at, sims, *w);
        if (run.AppClosing) return false;
        LogProbe(ui, c, r);
        return true;
    };
    double r = 0;
    if (!probe(capital, r)) return true;
    if (r < risk) return false;

    run.CloseQuestion = "Due to insufficient ETF capital, Morv will not be able to work with the current parameters. User " +
                      name + " will be removed. You can recreate a new account at any time. Quit now?";
    if (!ui.AskYesNo("Your ETF capital is too low. Do you want to calculate the minimum required ETF capital?",
                         "morv"))
        return true;

    double hi = days * dailyExpences / 2;
    if (!(hi > 0)) return true;  // doubling nothing would never end
    do {
        hi *= 2;
        if (run.AppClosing || !probe(hi, r)) return true;
        // Only a capital past every finite number could keep missing the risk.
        if (!std::isfinite(hi)) return true;
    } while (!(r < risk));

    double lo = std::max(capital, hi / 2);
    while (std::fabs(hi - lo) > 20.9 * dailyExpences) {
        const double mid = (lo + hi) / 2;
        if (run.AppClosing || !probe(mid, r)) return true;
        if (r < risk)
            hi = mid;
        else
            lo = mid;
    }
    ui.AddLogLine(Format("Min Capital = %.0f ", {hi}));
    return true;
}

}  // namespace morv
