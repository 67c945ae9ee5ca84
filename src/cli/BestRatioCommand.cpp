// best-ratio: "Find Best Ratio ( UPRO / VOO )" on a profile; the shares go to the ratio archive.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/Flows.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunBestRatio(Invocation& inv) {
    Session& s = inv.session;
    const auto lock = LockProfileForCase(s.Install, s.Run.Ui(), inv.Value("--profile"), inv.Has(WhileInUseOption));
    PanelTexts panel = LoadProfilePanel(s.Install, s.Run, s.Market, s.Profile, inv.Value("--profile"));
    int code = 1;
    BestRatioFlow(s.Run.Ui(), s.Profile, panel,
                  [&] { code = RunProfileCase(s, panel, TCalculationCase::ccBestRatio); });
    return code;
}

}  // namespace morv::cli
