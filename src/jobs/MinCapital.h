#pragma once
// Whether a new user's ETF capital can meet the risk at all with no UPRO, and the smallest
// capital that would.
#include <cstdint>

#include "engine/EngineState.h"
#include "engine/RunRequest.h"
#include "market/MarketData.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

class DeathWeight;

// One probe: the death-weighted bankruptcy probability (a fraction) of the plan's paths with no
// UPRO in any group. 0 when stopped by AppClosing.
double MinRiskForCapital(const EngineContext& ctx, const PathPlan& plan, int32_t sims, const DeathWeight& w);

// True when the plan's capital is too low (or the check could not run or was stopped): the new
// user's case must end. Asks whether to search the minimum capital and logs it when asked to.
// Sets the run's CloseQuestion to what closing must ask at each stage. The profile gives the
// name in those texts and the birth date of the death weight; its shares play no part.
bool CheckMinCapital(RunControl& run, const MarketData& market, const ProfileState& profile, EngineState& engine,
                     const PathPlan& plan, int32_t sims, double risk);

}  // namespace morv
