#include "jobs/CaseInputs.h"

#include <string>

#include "engine/Simulation.h"
#include "model/Session.h"

namespace morv {

bool CheckPriceSeries(Session& s, int32_t days) {
    // Every group is checked, not only the one a previous search left forced.
    const int32_t fixedGroup = s.FixedGroup;
    s.FixedGroup = -1;
    const auto empty = FindEmptySeries(s, days);
    s.FixedGroup = fixedGroup;
    if (empty) {
        s.Ui().AddLogLine(*empty);
        return false;
    }
    return true;
}

bool CheckWeightedCaseInputs(Session& s, int32_t days) {
    return CheckPriceSeries(s, days) && DeathWeightOrRefuse(s, days);
}

}  // namespace morv
