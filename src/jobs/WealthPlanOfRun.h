#pragma once
// The plan an EV run keeps: the percentiles 1..99 of its recorded wealth at each year's end and
// the share of its paths run out by then.
#include <cstdint>

#include "engine/Simulation.h"
#include "model/Types.h"
#include "model/WealthPlan.h"

namespace morv {

// From the run's recorded year-end wealth and its final wealth (by path, not yet sorted, at the
// same sample of paths as the bands) and its bankruptcies by day. No years when the run recorded
// nothing it was asked for (stopped, or no business day).
WealthPlan WealthPlanOfRun(const YearWealth& years, const EvTallies& paths, int32_t days, int32_t sims, double date,
                           double capital);

}  // namespace morv
