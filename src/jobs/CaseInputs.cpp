#include "jobs/CaseInputs.h"

#include <string>

#include "engine/Simulation.h"
#include "jobs/Session.h"

namespace morv {

bool CheckPriceSeries(Session& s, int32_t days) {
    // Every group is checked, not only the one a previous search left forced.
    const int32_t fixedGroup = s.Engine.FixedGroup;
    s.Engine.FixedGroup = -1;
    const auto empty = FindEmptySeries(s.Market, s.Engine.FixedGroup, days);
    s.Engine.FixedGroup = fixedGroup;
    if (empty) {
        s.Run.Ui().AddLogLine(*empty);
        return false;
    }
    return true;
}

bool CheckWeightedCaseInputs(Session& s, int32_t days) {
    return CheckPriceSeries(s, days) && DeathWeightOrRefuse(s.Run, s.Market, s.Profile, days);
}

}  // namespace morv
