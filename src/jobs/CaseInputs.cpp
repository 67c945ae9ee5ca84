#include "jobs/CaseInputs.h"

#include <string>

#include "engine/Simulation.h"

namespace morv {

bool CheckPriceSeries(FrontEnd& ui, const MarketData& market, int32_t days) {
    // Every group is checked: the searches fix each in turn.
    if (const auto empty = FindEmptySeries(market, -1, days)) {
        ui.AddLogLine(*empty);
        return false;
    }
    return true;
}

bool CheckWeightedCaseInputs(const RunControl& run, const MarketData& market, const ProfileState& profile,
                             int32_t days) {
    return CheckPriceSeries(run.Ui(), market, days) && DeathWeightOrRefuse(run, market, profile, days);
}

}  // namespace morv
