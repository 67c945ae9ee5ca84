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

std::optional<DeathWeight> WeightForCase(Session& s, int32_t days) {
    std::string error;
    auto w = DeathWeight::For(s, days, error);
    if (!w) s.Ui().AddLogLine(error);
    return w;
}

bool CheckWeightedCaseInputs(Session& s, int32_t days) { return CheckPriceSeries(s, days) && WeightForCase(s, days); }

}  // namespace morv
