// advise: today's volatility group and UPRO percent of a profile, as the main window shows them.
#include "cli/CliErrors.h"
#include "cli/LoadInstallation.h"
#include "cli/Subcommand.h"
#include "market/Advice.h"
#include "jobs/Session.h"

namespace morv::cli {

int RunAdvise(Invocation& inv) {
    Session& s = inv.session;
    const std::string& profile = inv.Value("--profile");
    LoadInstallation(s.Install, s.Run.Ui(), s.Market, s.Profile, s.Run.Today(), profile,
                     {.prices = false, .mortality = false, .ratioFile = true});
    if (s.Market.SnP500Damage) throw RequestRefused(s.Market.SnP500Damage->Message() + ".");
    auto advice = ShowTodayAdvice(s.Market, s.Profile);
    if (!advice)
        throw RequestRefused("The S&P 500 history " + s.Install.SnP500File().string() + " holds fewer than two days (" +
                      std::to_string(s.Market.SnP500Data.size()) + "): add the newest quotes first.");
    s.Run.Ui().AddLogLine("Today's Volatility Group: " + advice->GroupText);
    s.Run.Ui().AddLogLine("Today's UPRO percent: " + advice->UproText);
    // On stderr, so that the two lines of the advice stay as scripts read them.
    if (auto old = AdviceAgeWarning(s.Market.SnP500Data, s.Run.Today(), s.Install.ReadmeName())) s.Run.Ui().ShowMessage(*old);
    return 0;
}

}  // namespace morv::cli
