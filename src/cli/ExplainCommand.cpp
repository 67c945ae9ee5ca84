// explain: why a group holds its UPRO share - the chance of running out at the shares around it.
#include <optional>

#include "cli/CliErrors.h"
#include "cli/ProfileCase.h"
#include "cli/Subcommand.h"
#include "jobs/Session.h"
#include "jobs/ShareExplain.h"

namespace morv::cli {

namespace {

// Thirteen runs of this many paths each already take hours.
constexpr int64_t MaxExplainSims = 100000000;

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

}  // namespace

int RunExplain(Invocation& inv) {
    Session& s = inv.session;
    const ExplainOptions options = OptionsOf(inv);
    CheckPlotOption(inv);
    const std::string name = inv.Value("--profile");
    // The explanation needs what the search needs: the profile as the button reads it, with today's
    // risk budget. Nothing is stored, so nothing is locked.
    const ProfileFlowEnd end = RunProfileFlow(s, name, {.lock = false}, BestRatioFlow, [&](PanelTexts&) {
        auto result =
            ExplainProfileShare(EngineContext{s.Run, s.Market, s.Engine}, s.Profile, options.group, options.sims);
        if (!result) return 1;
        s.Results.LastExplain = std::move(result);
        return PlotAfterRun(inv, PlotSet::Explain, 0);
    });
    if (!end.flow) throw RequestRefused("Profile " + name + " cannot be explained: see the lines above.");
    return end.code;
}

}  // namespace morv::cli
