#pragma once
// Whether a new user's ETF capital can meet the risk at all with no UPRO, and the smallest
// capital that would.
#include <cstdint>

#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

class DeathWeight;

// One probe: the death-weighted bankruptcy probability (a fraction) of `capital` with every
// group's share as GroupRatios is set by the run. 0 when stopped by AppClosing.
double MinRiskForCapital(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                         int32_t days, int32_t sims, double capital, double dailyExpences, const DeathWeight& w);

// True when the capital is too low (or the check could not run or was stopped): the new user's
// case must end. Asks whether to search the minimum capital and logs it when asked to. Sets the
// run's CloseQuestion to what closing must ask at each stage.
bool CheckMinCapital(RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                     int32_t days, int32_t sims, double capital, double dailyExpences, double risk);

}  // namespace morv
