#include "engine/Simulation.h"

#include "engine/EngineRuns.h"
#include "model/Format.h"
#include "jobs/Session.h"

namespace morv {

namespace {
std::string EmptyMessage(const std::string& which) {
    return "Price series of " + which + " is empty: nothing can be simulated.";
}
std::string GroupName(int g) { return "group " + Format("%d", {static_cast<int64_t>(g + 1)}); }
}  // namespace

std::optional<std::string> FindEmptySeries(const Session& s, int32_t days) {
    if (days >= 1 && s.Market.BasePrices.empty()) return EmptyMessage("all days");
    if (days < 13) return std::nullopt;
    if (s.Engine.FixedGroup >= GroupCount) return EmptyMessage(GroupName(s.Engine.FixedGroup));
    for (int g = 0; g < GroupCount; ++g) {
        if (s.Engine.FixedGroup >= 0 && g != s.Engine.FixedGroup) continue;
        if (s.Market.GroupPrices[g].empty()) return EmptyMessage(GroupName(g));
    }
    return std::nullopt;
}

std::optional<std::string> FindEmptySeries(const Session& s) {
    // A case runs with every FixedGroup in turn, so every series counts here.
    if (s.Market.BasePrices.empty()) return EmptyMessage("all days");
    for (int g = 0; g < GroupCount; ++g)
        if (s.Market.GroupPrices[g].empty()) return EmptyMessage(GroupName(g));
    return std::nullopt;
}

void CalcBankruptcy(Session& s, int32_t total, int32_t days, double capital, double dailyExpences, TRatioEntry& entry) {
    if (s.Engine.Backend != nullptr) return s.Engine.Backend->CalcBankruptcy(s, total, days, capital, dailyExpences, entry);
    EngineCalcBankruptcy(s, total, days, capital, dailyExpences, entry);
}

bool SimulateBankruptByDay(Session& s, int32_t days, int32_t n, double capital, double dailyExpences,
                           TArrayInt& bankruptByDay) {
    if (s.Engine.Backend != nullptr) return s.Engine.Backend->SimulateBankruptByDay(s, days, n, capital, dailyExpences, bankruptByDay);
    return EngineSimulateBankruptByDay(s, days, n, capital, dailyExpences, bankruptByDay);
}

void RunEvPaths(Session& s, int32_t days, int32_t sims, double capital, double dailyExpences, TArrayInt& bankruptByDay,
                TArrayReal& finalWealth, YearWealth* years) {
    if (s.Engine.Backend != nullptr)
        return s.Engine.Backend->RunEvPaths(s, days, sims, capital, dailyExpences, bankruptByDay, finalWealth, years);
    EngineRunEvPaths(s, days, sims, capital, dailyExpences, bankruptByDay, finalWealth, years);
}

}  // namespace morv
