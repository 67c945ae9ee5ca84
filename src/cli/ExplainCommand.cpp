// explain: why a group holds its UPRO share - the chance of running out at the shares around it.
#include <optional>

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

// What the command line asks, checked before anything is read.
struct ExplainOptions {
    std::optional<int32_t> group;  // 0..22
    std::optional<int32_t> sims;
};

ExplainOptions OptionsOf(const Invocation& inv) {
    ExplainOptions o;
    if (inv.Has("--group")) {
        const int64_t g = inv.Integer("--group", 0);
        if (g < 1 || g > GroupCount)
            throw UsageError("--group needs a whole number from 1 to 23, not \"" + inv.Value("--group") + "\"");
        o.group = static_cast<int32_t>(g - 1);
    }
    if (inv.Has("--sims")) {
        const int64_t n = inv.Integer("--sims", 0);
        if (n < 1 || n > MaxExplainSims)
            throw UsageError("--sims needs a whole number from 1 to " + std::to_string(MaxExplainSims) + ", not \"" +
                             inv.Value("--sims") + "\"");
        o.sims = static_cast<int32_t>(n);
    }
    return o;
}

// The group asked for, or the group of the newest day of the history.
ShareExplainRequest RequestOf(const Session& s, const ExplainOptions& o, const std::string& name) {
    const TParameter& p = s.Profile.UserParams;
    ShareExplainRequest req;
    req.Plan = PlanOf(p);
    if (req.Plan.Days < 1) throw Refusal("Profile " + name + " has no business days left to cover.");
    req.Shares = s.Profile.GroupRatios;
    req.Budget = p.TodayRisk;
    const auto& days = s.Market.SnP500Data;
    const int32_t today = days.size() >= 2 ? days.back().Group : -1;
    if (o.group) {
        req.Group = *o.group;
    } else if (today >= 0 && today < GroupCount) {
        req.Group = today;
    } else {
        throw Refusal("The S&P 500 history holds fewer than two days, so today has no group: give --group G.");
    }
    req.TodayGroup = req.Group == today;
    req.Sims = o.sims.value_or(Sims(p.NumSim));
    return req;
}

}  // namespace

int RunExplain(Invocation& inv) {
    Session& s = inv.session;
    const ExplainOptions options = OptionsOf(inv);
    CheckPlotOption(inv);
    const std::string& name = inv.Value("--profile");
    OpenExplainedProfile(s, name);
    const ShareExplainRequest req = RequestOf(s, options, name);
    const auto weight = DeathWeightOrRefuse(s.Run, s.Market, s.Profile, req.Plan.Days);
    if (!weight) return 1;
    auto result = ExplainShare(EngineContext{s.Run, s.Market, s.Engine}, req, *weight);
    if (!result) return 1;
    for (const std::string& line : ShareExplainLines(*result)) s.Run.Ui().AddLogLine(line);
    s.Results.LastExplain = std::move(result);
    return PlotAfterRun(inv, PlotSet::Explain, 0);
}

}  // namespace morv::cli
