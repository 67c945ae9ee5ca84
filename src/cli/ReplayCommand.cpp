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
    if (const Checked derived = CalcDerivedParams(p, today); !derived)
        throw RequestRefused("Profile " + profile + ": " + derived.Refused().Message());
    if (p.TodayDayLeft < 1)
        throw RequestRefused("Profile " + profile + " has no business days left to cover on " + FormatDateDMY(today) +
                      ": there is nothing to replay.");
}

// The profile, its plan for today and the all-days series, read into the session; the series'
// file, which a refusal of the walk names.
std::filesystem::path OpenReplayProfile(Session& s, const std::string& profile) {
    LoadInstallation(s.Install, s.Run.Ui(), s.Market, s.Profile, s.Run.Today(), profile,
                     {.prices = false, .mortality = false, .ratioFile = true});
    DerivePlanForToday(s.Profile.UserParams, s.Run.Today(), profile);
    // A plan that cannot be walked is the profile's fault, not the series'.
    if (const std::optional<morv::Refusal> plan = ReplayInputsRefusal(ReplayPlanOf(s.Profile), {}))
        throw RequestRefused("Profile " + profile + ": " + plan->Message() + ".");
    // Only the all-days series is walked; a file that does not read must not replay as a shorter one.
    const auto file = BasePriceFile(s.Install);
    if (const Checked read = LoadPriceFile(s.Run.Ui(), s.Market.BasePrices, file); !read) {
        const morv::Refusal& why = read.Refused();
        const std::string where = why.Line > 0 ? "line " + std::to_string(why.Line) + ": " : "";
        throw RequestRefused("The price series " + file.string() + " cannot be read: " + where + why.Text + ".");
    }
    return file;
}

// The walk's result, or its refusal named with the series it walked.
template <class Result>
const Result& WalkedOrRefused(const Outcome<Result>& walked, const std::filesystem::path& file) {
    if (!walked) throw RequestRefused(walked.Refused().Message() + " (" + file.string() + ").");
    return walked.Value();
}

}  // namespace

int RunReplay(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    const std::filesystem::path file = OpenReplayProfile(s, inv.Value("--profile"));
    const bool crises = inv.Has("--crises");
    const std::vector<std::string> lines =
        crises ? CrisesReportLines(WalkedOrRefused(CrisesOfSession(s.Market, s.Profile), file))
               : ReplayReportLines(WalkedOrRefused(ReplayOfSession(s.Market, s.Profile), file));
    for (const std::string& line : lines) s.Run.Ui().AddLogLine(line);
    // The picture replays the same plan through the same days from the session.
    return PlotAfterRun(inv, crises ? PlotSet::Crises : PlotSet::Replay, 0);
}

}  // namespace morv::cli
