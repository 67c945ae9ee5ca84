// recalc-risks: "Recalculate Daily Risks" on a profile; the question is answered Yes by --yes only.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/CalculationThread.h"
#include "jobs/CaseInputs.h"
#include "model/Session.h"

namespace morv::cli {

int RunRecalcRisks(Invocation& inv) {
    Session& s = inv.session;
    PanelTexts panel = LoadProfilePanel(s, inv.Value("--profile"));
    if (!CheckPanelFields(s, panel)) return 1;
    if (inv.Has("--yes")) inv.ui.QueueAnswer(true);
    if (!s.Ui().AskYesNo("You should recalculate daily risks only if at least one of your parameters is changed a "
                         "lot. Do you really want to recalculate?",
                         "")) {
        // Declined: nothing ran, but closing the main window still stores the parameters.
        StoreProfileOnClose(s, panel);
        return 1;
    }
    if (!ReadParamPanel(s, panel)) return 1;
    // Refused before the status line starts, so that no elapsed time runs on for nothing.
    if (!CheckWeightedCaseInputs(s, s.UserParams.TodayDayLeft)) return 1;
    s.Ui().AppendToMemo("");
    s.Ui().StartCalcStatus("Calculating Table of Days Risk ...");
    s.CalcRunning = true;
    const bool done = ExecuteCalculation(s, TCalculationCase::ccRecalcDailyRisks);
    StoreProfileOnClose(s, panel);
    return done ? 0 : 1;
}

}  // namespace morv::cli
