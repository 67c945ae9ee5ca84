// advise: today's volatility group and UPRO percent of a profile, as the main window shows them.
#include "cli/CliErrors.h"
#include "cli/LoadInstallation.h"
#include "cli/Subcommand.h"
#include "market/Advice.h"
#include "model/Session.h"

namespace morv::cli {

int RunAdvise(Invocation& inv) {
    Session& s = inv.session;
    const std::string& profile = inv.Value("--profile");
    // A profile without a ratio file is damaged and refused by the load.
    LoadInstallation(s, profile, {.prices = false, .mortality = false});
    if (!s.SnP500Damage.empty()) throw Refusal(s.SnP500Damage + ".");
    auto advice = ShowTodayAdvice(s);
    if (!advice)
        throw Refusal("The S&P 500 history " + s.SnP500File().string() + " holds fewer than two days (" +
                      std::to_string(s.SnP500Data.size()) + "): add the newest quotes first.");
    s.Ui().AddLogLine("Today's Volatility Group: " + advice->GroupText);
    s.Ui().AddLogLine("Today's UPRO percent: " + advice->UproText);
    // On stderr, so that the two lines of the advice stay as scripts read them.
    if (auto old = AdviceAgeWarning(s.SnP500Data, s.Today())) s.Ui().ShowMessage(*old);
    return 0;
}

}  // namespace morv::cli
