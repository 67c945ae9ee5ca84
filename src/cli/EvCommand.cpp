// ev: "Calculate EV" on a profile; it also runs when the profile has no table of daily risk yet.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/Flows.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunEv(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    const auto lock = LockProfileForCase(s.Install, s.Run.Ui(), inv.Value("--profile"), inv.Has(WhileInUseOption));
    PanelTexts panel = LoadProfilePanel(s.Install, s.Run, s.Market, s.Profile, inv.Value("--profile"));
    int code = 1;
    EvFlow(s.Run.Ui(), s.Profile, panel, [&] {
        code = PlotAfterRun(inv, PlotSet::Ev, RunProfileCase(s, panel, TCalculationCase::ccCalculateEV));
    });
    return code;
}

}  // namespace morv::cli
