// explain: why a group holds its UPRO share - the chance of running out at the shares around it.
#include "cli/CliErrors.h"
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "engine/SimCounts.h"
#include "jobs/Session.h"
#include "jobs/ShareExplain.h"
#include "market/Mortality.h"

namespace morv::cli {

namespace {

// Thirteen runs of this many paths each already take hours.
constexpr int64_t MaxExplainSims = 100000000;

// The profile as the calculation buttons take it, with today's risk budget; nothing is stored.
void OpenExplainedProfile(Session& s, const std::string& name) {
    PanelTexts panel = LoadProfilePanel(s.Install, s.Run, s.Market, s.Profile, name);
    if (!CheckPanelFields(s.Run.Ui(), panel) || !ReadParamPanel(s.Run.Ui(), s.Profile, panel))
        throw Refusal("Profile " + name + " cannot be explained: see the lines above.");
}

// --group G (1..23), or the group of the newest day of the history.
ShareExplainRequest RequestOf(const Invocation& inv) {
    const Session& s = inv.session;
    const TParameter& p = s.Profile.UserParams;
    ShareExplainRequest req;
    req.Plan = PlanOf(p);
    req.Shares = s.Profile.GroupRatios;
    req.Budget = p.TodayRisk;
    const auto& days = s.Market.SnP500Data;
    const int32_t today = days.size() >= 2 ? days.back().Group : -1;
    if (inv.Has("--group")) {
        const int64_t g = inv.Integer("--group", 0);
        if (g < 1 || g > GroupCount)
            throw UsageError("--group needs a whole number from 1 to 23, not \"" + inv.Value("--group") + "\"");
        req.Group = static_cast<int32_t>(g - 1);
    } else if (today >= 0 && today < GroupCount) {
        req.Group = today;
    } else {
        throw Refusal("The S&P 500 history holds fewer than two days, so today has no group: give --group G.");
    }
    req.TodayGroup = req.Group == today;
    const int64_t sims = inv.Has("--sims") ? inv.Integer("--sims", 0) : p.NumSim;
    if (sims < 1 || sims > MaxExplainSims)
        throw UsageError("--sims needs a whole number from 1 to " + std::to_string(MaxExplainSims) + ", not \"" +
                         inv.ValueOr("--sims", std::to_string(sims)) + "\"");
    req.Sims = Sims(sims);
    if (req.Plan.Days < 1) throw Refusal("Profile " + inv.Value("--profile") + " has no business days left to cover.");
    return req;
}

}  // namespace

int RunExplain(Invocation& inv) {
    Session& s = inv.session;
    CheckPlotOption(inv);
    OpenExplainedProfile(s, inv.Value("--profile"));
    const ShareExplainRequest req = RequestOf(inv);
    const auto weight = DeathWeightOrRefuse(s.Run, s.Market, s.Profile, req.Plan.Days);
    if (!weight) return 1;
    auto result = ExplainShare(EngineContext{s.Run, s.Market, s.Engine}, req, *weight);
    if (!result) return 1;
    for (const std::string& line : ShareExplainLines(*result)) s.Run.Ui().AddLogLine(line);
    s.Results.LastExplain = std::move(result);
    return PlotAfterRun(inv, PlotSet::Explain, 0);
}

}  // namespace morv::cli
