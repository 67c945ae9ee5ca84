// new-user: the wizard's "Add New User" and the first full calculation; the profile is stored
// only when the calculation succeeds.
#include "cli/CliErrors.h"
#include "cli/CommandLine.h"
#include "cli/LoadInstallation.h"
#include "cli/Subcommand.h"
#include "cli/TerminalFrontEnd.h"
#include "jobs/CalculationThread.h"
#include "jobs/Flows.h"
#include "jobs/NewUserStore.h"
#include "jobs/ParamPanel.h"
#include "market/Mortality.h"
#include "market/PriceSeries.h"
#include "market/SnP500.h"
#include "model/Dates.h"
#include "model/ProfileStore.h"
#include "jobs/Session.h"

namespace morv::cli {

namespace {

// The wizard's date picker: between about 84 and 15 years before today.
double DateOfBirthOption(const Invocation& inv, double today) {
    const double date = ReadDateOption("--born", inv.Value("--born"));
    const double earliest = today - 30681, latest = today - 5479;
    if (date < earliest || date > latest)
        throw RequestRefused("The date of birth must lie between " + FormatDateDMY(earliest) + " and " +
                      FormatDateDMY(latest) + ".");
    return date;
}

NewUserTexts WizardFields(const Invocation& inv, double today) {
    NewUserTexts f;
    f.ScreenName = inv.Value("--name");
    f.DateOfBirth = DateOfBirthOption(inv, today);
    f.TargetRisk = inv.ValueOr("--risk", "5");
    f.Stocks = inv.ValueOr("--stocks", "6000");
    f.Gold = inv.ValueOr("--gold", "0");
    f.MonthlyExpences = inv.ValueOr("--expenses", "20");
    f.NumSim = inv.ValueOr("--sims", "100000");
    f.UPROBankr = inv.ValueOr("--bankr", "50000");
    f.Bankruptcy = !inv.Has("--no-bankruptcy");
    // The simulation settings are the advanced user's fields.
    f.Advanced = inv.Has("--sims") || inv.Has("--bankr") || inv.Has("--no-bankruptcy");
    return f;
}

bool MinCapitalAnswer(const Invocation& inv) {
    const std::string answer = inv.ValueOr("--min-capital", "no");
    if (answer != "yes" && answer != "no") throw UsageError("--min-capital: answer yes or no, not " + answer);
    return answer == "yes";
}

// The market data that start-up reads whatever the choice of profile.
void LoadMarketData(const Installation& install, FrontEnd& ui, MarketData& market, ProfileState& profile, double today) {
    RefuseFolderWithoutData(install);
    // The names taken could not be told.
    if (const auto unreadable = ListProfiles(install, profile)) throw RequestRefused(*unreadable + ".");
    LoadAllPrices(install, ui, market);
    LoadProbDeath(install, ui, market);
    LoadSnP500(install, market, today);
}

}  // namespace

int RunNewUser(Invocation& inv) {
    Session& s = inv.session;
    NewUserTexts fields = WizardFields(inv, s.Run.Today());
    inv.ui.QueueAnswer(MinCapitalAnswer(inv));
    LoadMarketData(s.Install, s.Run.Ui(), s.Market, s.Profile, s.Run.Today());
    inv.ui.SetCompleteNewUser([&s] { StoreNewUser(s.Install, s.Run, s.Profile); });
    int code = 1;
    NewUserFlow(s.Install, s.Run, s.Profile, fields,
                [&] { code = ExecuteCalculation(s, TCalculationCase::ccNewUser) ? 0 : 1; });
    return code;
}

}  // namespace morv::cli
