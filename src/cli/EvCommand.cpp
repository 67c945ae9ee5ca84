// ev: "Calculate EV" on a profile; it also runs when the profile has no table of daily risk yet.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunEv(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    return RunProfileFlow(s, inv.Value("--profile"), {.goOn = inv.Has(WhileInUseOption)}, EvFlow,
                          [&](PanelTexts& panel) {
                              return PlotAfterRun(inv, PlotSet::Ev,
                                                  RunProfileCase(s, panel, TCalculationCase::ccCalculateEV));
                          })
        .code;
}

}  // namespace morv::cli
