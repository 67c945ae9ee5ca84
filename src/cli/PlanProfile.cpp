#include "cli/PlanProfile.h"

#include "cli/LoadInstallation.h"
#include "jobs/Session.h"

namespace morv::cli {

void OpenPlanProfile(Session& s, const std::string& name) {
    // Neither command simulates: no price series or mortality tables are needed.
    LoadInstallation(s.Install, s.Run.Ui(), s.Market, s.Profile, s.Run.Today(), name,
                     {.prices = false, .mortality = false});
}

}  // namespace morv::cli
