// recalc-risks: "Recalculate Daily Risks" on a profile; the question is answered Yes by --yes only.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunRecalcRisks(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    const bool yes = inv.Has("--yes");
    // The answer is queued for the flow's question only, once the profile is loaded.
    const auto askedFlow = [&](FrontEnd& ui, ProfileState& profile, PanelTexts& panel, const CaseStart& start) {
        if (yes) inv.ui.QueueAnswer(true);
        return RecalcDailyRisksFlow(ui, profile, panel, start);
    };
    const ProfileFlowEnd end = RunProfileFlow(
        s, inv.Value("--profile"), {.goOn = inv.Has(WhileInUseOption), .remakesTable = true}, askedFlow,
        [&](PanelTexts& panel) {
            return PlotAfterRun(inv, PlotSet::Risks, RunProfileCase(s, panel, TCalculationCase::ccRecalcDailyRisks));
        });
    if (end.flow && end.flow.Value() == FlowStart::Declined && !yes)
        inv.ui.ShowError("Nothing was recalculated: --yes confirms the recalculation.");
    return end.code;
}

}  // namespace morv::cli
