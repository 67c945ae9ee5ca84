#include "jobs/CaseInputs.h"

#include <string>

#include "engine/Simulation.h"
#include "model/Session.h"

namespace morv {

bool CheckPriceSeries(Session& s) {
    if (auto e = FindEmptySeries(s)) {
        s.Ui().AddLogLine(*e);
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

bool CheckWeightedCaseInputs(Session& s, int32_t days) { return CheckPriceSeries(s) && WeightForCase(s, days); }

}  // namespace morv
