// ev: "Calculate EV" on a profile; it also runs when the profile has no table of daily risk yet.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/CalculationThread.h"
#include "model/Session.h"

namespace morv::cli {

int RunEv(Invocation& inv) {
    Session& s = inv.session;
    PanelTexts panel = LoadProfilePanel(s, inv.Value("--profile"));
    if (!CheckPanelFields(s, panel)) return 1;
    ReadParamPanel(s, panel);  // the EV needs no table of daily risk
    s.CalcRunning = true;
    const bool done = ExecuteCalculation(s, TCalculationCase::ccCalculateEV);
    StoreProfileOnClose(s, panel);
    return done ? 0 : 1;
}

}  // namespace morv::cli
