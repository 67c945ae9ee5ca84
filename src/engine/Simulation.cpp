#include "engine/Simulation.h"

#include "engine/EngineRuns.h"
#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "model/Format.h"

namespace morv {

namespace {
// A series left empty by a file that could not be read is named by that file (and line).
std::string EmptyMessage(const std::string& which, const std::optional<Refusal>& why = std::nullopt) {
    if (why) return "Price series of " + which + " could not be read: " + why->Message() + ".";
    return "Price series of " + which + " is empty: nothing can be simulated.";
}
std::string GroupName(int g) { return "group " + Format("%d", {static_cast<int64_t>(g + 1)}); }
}  // namespace

std::optional<std::string> FindEmptySeries(const MarketData& market, int32_t fixedGroup, int32_t days) {
    if (days >= 1 && market.BasePrices.empty()) return EmptyMessage("all days", market.BasePricesRefusal);
    if (days < 13) return std::nullopt;
    if (fixedGroup >= GroupCount) return EmptyMessage(GroupName(fixedGroup));
    for (int g = 0; g < GroupCount; ++g) {
        if (fixedGroup >= 0 && g != fixedGroup) continue;
        if (market.GroupPrices[g].empty()) return EmptyMessage(GroupName(g), market.GroupPricesRefusal[g]);
    }
    return std::nullopt;
}

std::optional<std::string> FindEmptySeries(const MarketData& market) {
    // A case's searches fix every group in turn, so every series counts here.
    if (market.BasePrices.empty()) return EmptyMessage("all days", market.BasePricesRefusal);
    for (int g = 0; g < GroupCount; ++g)
        if (market.GroupPrices[g].empty()) return EmptyMessage(GroupName(g), market.GroupPricesRefusal[g]);
    return std::nullopt;
}

SimulationBackend& Runs(const EngineContext& ctx) {
    // Keeps no state of its own: one for the whole program serves every context.
    static FastEngine fast;
    return ctx.Engine.Backend != nullptr ? *ctx.Engine.Backend : fast;
}

}  // namespace morv
