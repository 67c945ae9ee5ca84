#pragma once
// The checks every case makes before its first simulation, so that a case that cannot run
// writes nothing and says why.
#include <cstdint>
#include <optional>

#include "market/Mortality.h"

namespace morv {

class Session;

// False, with a log line naming the series, when a path of `days` days in any group could draw
// from an empty one.
bool CheckPriceSeries(Session& s, int32_t days);
// Both checks (the weight through DeathWeightOrRefuse), for the cases that weigh bankruptcies by mortality.
bool CheckWeightedCaseInputs(Session& s, int32_t days);

}  // namespace morv
