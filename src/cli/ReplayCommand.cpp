// replay: a profile's plan walked through the real days of the all-days price series, from every
// start one year apart or (--crises) from the peak before every great fall.
#include "cli/CliErrors.h"
#include "cli/LoadInstallation.h"
#include "cli/Subcommand.h"
#include "jobs/Crises.h"
#include "jobs/CrisesReport.h"
#include "jobs/Replay.h"
#include "jobs/ReplayReport.h"
#include "market/PriceSeries.h"
#include "model/Dates.h"
#include "model/Params.h"
#include "jobs/Session.h"

namespace morv::cli {

namespace {

// The plan for today, as the calculations take it; refused where they would refuse.
void DerivePlanForToday(TParameter& p, double today, const std::string& profile) {
    try {
        CalcDerivedParams(p, today);
    } catch (const CalcError& e) {
        throw Refusal("Profile " + profile + ": " + e.what());
    }
    if (p.TodayDayLeft < 1)
        throw Refusal("Profile " + profile + " has no business days left to cover on " + FormatDateDMY(today) +
                      ": there is nothing to replay.");
}

// The profile, its plan for today and the all-days series, read into the session; the series'
// file, which a refusal of the walk names.
std::filesystem::path OpenReplayProfile(Session& s, const std::string& profile) {
    LoadInstallation(s.Install, s.Run.Ui(), s.Market, s.Profile, s.Run.Today(), profile,
                     {.prices = false, .mortality = false, .ratioFile = true});
    DerivePlanForToday(s.Profile.UserParams, s.Run.Today(), profile);
    // Only the all-days series is walked; a file that does not read must not replay as a shorter one.
    const auto file = BasePriceFile(s.Install);
    if (!LoadPriceFile(s.Run.Ui(), s.Market.BasePrices, file)) throw Refusal("The price series " + file.string() + " cannot be read.");
    return file;
}

template <class Walk>
auto WalkOrRefuse(const std::filesystem::path& file, Walk walk) {
    try {
        return walk();
    } catch (const ReplayError& e) {
        throw Refusal(std::string(e.what()) + " (" + file.string() + ").");
    }
}

}  // namespace

int RunReplay(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    const std::filesystem::path file = OpenReplayProfile(s, inv.Value("--profile"));
    const bool crises = inv.Has("--crises");
    const std::vector<std::string> lines =
        crises ? CrisesReportLines(WalkOrRefuse(file, [&] { return CrisesOfSession(s.Market, s.Profile); }))
               : ReplayReportLines(WalkOrRefuse(file, [&] { return ReplayOfSession(s.Market, s.Profile); }));
    for (const std::string& line : lines) s.Run.Ui().AddLogLine(line);
    // The picture replays the same plan through the same days from the session.
    return PlotAfterRun(inv, crises ? PlotSet::Crises : PlotSet::Replay, 0);
}

}  // namespace morv::cli
