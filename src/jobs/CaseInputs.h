#pragma once
// The checks every case makes before its first simulation, so that a case that cannot run
// writes nothing and says why.
#include <cstdint>
#include <optional>

#include "market/MarketData.h"
#include "market/Mortality.h"
#include "model/FrontEnd.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

// False, with a log line naming the series, when a path of `days` days in any group could draw
// from an empty one.
bool CheckPriceSeries(FrontEnd& ui, const MarketData& market, int32_t days);
// Both checks (the weight through DeathWeightOrRefuse), for the cases that weigh bankruptcies by mortality.
bool CheckWeightedCaseInputs(const RunControl& run, const MarketData& market, const ProfileState& profile,
                             int32_t days);

}  // namespace morv
