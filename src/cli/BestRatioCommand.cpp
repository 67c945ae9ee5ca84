// best-ratio: "Find Best Ratio ( UPRO / VOO )" on a profile; the shares go to the ratio archive.
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunBestRatio(Invocation& inv) {
    Session& s = inv.session;
    return RunProfileFlow(s, inv.Value("--profile"), {.goOn = inv.Has(WhileInUseOption)}, BestRatioFlow,
                          [&](PanelTexts& panel) { return RunProfileCase(s, panel, TCalculationCase::ccBestRatio); })
        .code;
}

}  // namespace morv::cli
