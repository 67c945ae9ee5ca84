// recalc-risks: "Recalculate Daily Risks" on a profile; the question is answered Yes by --yes only.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/Flows.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunRecalcRisks(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    const auto lock = LockProfileForCase(s.Install, s.Run.Ui(), inv.Value("--profile"), inv.Has(WhileInUseOption));
    PanelTexts panel = LoadProfilePanel(s.Install, s.Run, s.Market, s.Profile, inv.Value("--profile"), true);
    const bool yes = inv.Has("--yes");
    if (yes) inv.ui.QueueAnswer(true);
    int code = 1;
    const FlowOutcome flow = RecalcDailyRisksFlow(s.Run.Ui(), s.Profile, panel, [&] {
        code = PlotAfterRun(inv, PlotSet::Risks, RunProfileCase(s, panel, TCalculationCase::ccRecalcDailyRisks));
    });
    if (flow && flow.Value() == FlowStart::Declined) {
        // Declined: nothing ran, but closing the main window still stores the parameters.
        StoreProfileOnClose(s.Install, s.Run, s.Profile, panel);
        if (!yes) inv.ui.ShowError("Nothing was recalculated: --yes confirms the recalculation.");
    }
    return code;
}

}  // namespace morv::cli
