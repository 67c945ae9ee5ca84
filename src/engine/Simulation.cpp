#include "engine/Simulation.h"

#include "engine/EngineRuns.h"
#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "model/Format.h"

namespace morv {

namespace {
std::string EmptyMessage(const std::string& which) {
    return "Price series of " + which + " is empty: nothing can be simulated.";
}
std::string GroupName(int g) { return "group " + Format("%d", {static_cast<int64_t>(g + 1)}); }
}  // namespace

std::optional<std::string> FindEmptySeries(const MarketData& market, int32_t fixedGroup, int32_t days) {
    if (days >= 1 && market.BasePrices.empty()) return EmptyMessage("all days");
    if (days < 13) return std::nullopt;
    if (fixedGroup >= GroupCount) return EmptyMessage(GroupName(fixedGroup));
    for (int g = 0; g < GroupCount; ++g) {
        if (fixedGroup >= 0 && g != fixedGroup) continue;
        if (market.GroupPrices[g].empty()) return EmptyMessage(GroupName(g));
    }
    return std::nullopt;
}

std::optional<std::string> FindEmptySeries(const MarketData& market) {
    // A case runs with every FixedGroup in turn, so every series counts here.
    if (market.BasePrices.empty()) return EmptyMessage("all days");
    for (int g = 0; g < GroupCount; ++g)
        if (market.GroupPrices[g].empty()) return EmptyMessage(GroupName(g));
    return std::nullopt;
}

void CalcBankruptcy(const RunControl& run, const MarketData& market, const ProfileState& profile,
                    const EngineState& engine, int32_t total, int32_t days, double capital, double dailyExpences,
                    TRatioEntry& entry) {
    if (engine.Backend != nullptr)
        return engine.Backend->CalcBankruptcy(run, market, profile, engine, total, days, capital, dailyExpences, entry);
    EngineCalcBankruptcy(run, market, profile, engine, total, days, capital, dailyExpences, entry);
}

bool SimulateBankruptByDay(const RunControl& run, const MarketData& market, const ProfileState& profile,
                           EngineState& engine, int32_t days, int32_t n, double capital, double dailyExpences,
                           TArrayInt& bankruptByDay) {
    if (engine.Backend != nullptr)
        return engine.Backend->SimulateBankruptByDay(run, market, profile, engine, days, n, capital, dailyExpences,
                                                     bankruptByDay);
    return EngineSimulateBankruptByDay(run, market, profile, engine, days, n, capital, dailyExpences, bankruptByDay);
}

void RunEvPaths(const RunControl& run, const MarketData& market, const ProfileState& profile,
                const EngineState& engine, int32_t days, int32_t sims, double capital, double dailyExpences,
                TArrayInt& bankruptByDay, TArrayReal& finalWealth, YearWealth* years) {
    if (engine.Backend != nullptr)
        return engine.Backend->RunEvPaths(run, market, profile, engine, days, sims, capital, dailyExpences,
                                          bankruptByDay, finalWealth, years);
    EngineRunEvPaths(run, market, profile, engine, days, sims, capital, dailyExpences, bankruptByDay, finalWealth,
                     years);
}

}  // namespace morv
