// best-ratio: "Find Best Ratio ( UPRO / VOO )" on a profile; the shares go to the ratio archive.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/CalculationThread.h"
#include "model/Session.h"

namespace morv::cli {

int RunBestRatio(Invocation& inv) {
    Session& s = inv.session;
    PanelTexts panel = LoadProfilePanel(s, inv.Value("--profile"));
    if (!CheckPanelFields(s, panel) || !ReadParamPanel(s, panel)) return 1;
    s.CalcRunning = true;
    const bool done = ExecuteCalculation(s, TCalculationCase::ccBestRatio);
    StoreProfileOnClose(s, panel);
    return done ? 0 : 1;
}

}  // namespace morv::cli
