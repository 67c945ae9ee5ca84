// recalc-risks: "Recalculate Daily Risks" on a profile; the question is answered Yes by --yes only.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunRecalcRisks(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    const auto lock = LockProfileForCase(s.Install, s.Run.Ui(), inv.Value("--profile"), inv.Has(WhileInUseOption));
    PanelTexts panel = LoadProfilePanel(s.Install, s.Run, s.Market, s.Profile, inv.Value("--profile"), true);
    if (!CheckPanelFields(s.Run.Ui(), panel)) return 1;
    if (inv.Has("--yes")) inv.ui.QueueAnswer(true);
    if (!s.Run.Ui().AskYesNo("You should recalculate daily risks only if at least one of your parameters is changed a "
                         "lot. Do you really want to recalculate?",
                         "")) {
        // Declined: nothing ran, but closing the main window still stores the parameters.
        StoreProfileOnClose(s.Install, s.Run, s.Profile, panel);
        if (!inv.Has("--yes")) inv.ui.ShowError("Nothing was recalculated: --yes confirms the recalculation.");
        return 1;
    }
    if (!ReadParamPanelForNewTable(s.Run.Ui(), s.Profile, panel)) return 1;
    s.Run.Ui().AppendToMemo("");
    s.Run.Ui().StartCalcStatus("Calculating Table of Days Risk ...");
    return PlotAfterRun(inv, PlotSet::Risks, RunProfileCase(s, panel, TCalculationCase::ccRecalcDailyRisks));
}

}  // namespace morv::cli
