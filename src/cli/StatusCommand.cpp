// status: the recorded capitals against the newest plan of the profile.
#include "cli/CliErrors.h"
#include "cli/PlanProfile.h"
#include "cli/Subcommand.h"
#include "jobs/PlanStatus.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunStatus(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    OpenPlanProfile(s, inv.Value("--profile"));
    const Outcome<PlanStatus> status = PlanStatusOfProfile(s.Profile.ProfileDir(), s.Profile.UserParams.DateOfBirth);
    if (!status) throw RequestRefused(status.Refused().Message());
    for (const std::string& line : PlanStatusLines(status.Value())) s.Run.Ui().AddLogLine(line);
    return PlotAfterRun(inv, PlotSet::Status, 0);
}

}  // namespace morv::cli
