#include "jobs/ShareExplain.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "engine/SimCounts.h"
#include "engine/Simulation.h"
#include "market/MarketData.h"
#include "model/Format.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"

namespace morv {

namespace {

constexpr double SameShare = 1e-9;

// A clock that gives the request's seed at every read: each share's run starts its workers
// from the same places. A stop of the caller's run reaches the runs within a few milliseconds.
class SeededRun {
public:
    SeededRun(const RunControl& run, uint32_t seed) : own_(run.Ui()) {
        own_.NowSource = run.NowSource;
        own_.TickSource = [seed] { return seed; };
        watch_ = std::thread([this, &run] {
            while (!done_.load()) {
                if (run.AppClosing.load()) {
                    own_.AppClosing = true;
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    }
    ~SeededRun() {
        done_ = true;
        watch_.join();
    }
    SeededRun(const SeededRun&) = delete;
    SeededRun& operator=(const SeededRun&) = delete;
    RunControl& Get() { return own_; }

private:
    RunControl own_;
    std::atomic<bool> done_{false};
    std::thread watch_;
};

std::string Percent(double v) { return FormatFixed(v, 2) + " %"; }

}  // namespace

const ShareExplainPoint* ShareExplainResult::At(double sharePercent) const {
    for (const ShareExplainPoint& p : Points)
        if (std::fabs(p.SharePercent - sharePercent) <= SameShare) return &p;
    return nullptr;
}

ShareExplainAsk ShareExplainRequestOf(const MarketData& market, const ProfileState& profile,
                                      std::optional<int32_t> group, std::optional<int32_t> sims) {
    const TParameter& p = profile.UserParams;
    ShareExplainRequest req;
    req.Plan = PlanOf(p);
    if (req.Plan.Days < 1) return {std::nullopt, "Profile " + profile.CurrentProfile + " has no business days left to cover."};
    req.Shares = profile.GroupRatios;
    req.Budget = p.TodayRisk;
    const auto& days = market.SnP500Data;
    const int32_t today = days.size() >= 2 ? days.back().Group : -1;
    if (group && *group >= 0 && *group < GroupCount)
        req.Group = *group;
    else if (!group && today >= 0 && today < GroupCount)
        req.Group = today;
    else
        return {std::nullopt, group ? "There is no group " + std::to_string(*group + 1) + "."
                                    : "The S&P 500 history holds fewer than two days, so today has no group."};
    req.TodayGroup = req.Group == today;
    req.Sims = sims.value_or(Sims(p.NumSim));
    return {req, {}};
}

std::vector<double> ExplainedShares(double storedPercent) {
    std::vector<double> shares;
    for (int i = 0; i <= 10; ++i) shares.push_back(i * 10.0);
    shares.push_back(storedPercent);
    shares.push_back(std::min(storedPercent + 10, 100.0));
    std::sort(shares.begin(), shares.end());
    shares.erase(std::unique(shares.begin(), shares.end(),
                             [](double a, double b) { return std::fabs(a - b) <= SameShare; }),
                 shares.end());
    return shares;
}

std::optional<ShareExplainResult> ExplainShare(const EngineContext& ctx, const ShareExplainRequest& req,
                                               const DeathWeight& weight) {
    if (auto empty = FindEmptySeries(ctx.Market, -1, req.Plan.Days)) {
        ctx.Log().AddLogLine(*empty);
        return std::nullopt;
    }
    SeededRun seeded(ctx.Run, req.Seed);
    const EngineContext own{seeded.Get(), ctx.Market, ctx.Engine};
    ShareExplainResult r;
    r.Group = req.Group;
    r.TodayGroup = req.TodayGroup;
    r.StoredSharePercent = req.Shares[static_cast<std::size_t>(req.Group)] * 100;
    r.BudgetPercent = req.Budget * 100;
    r.Sims = req.Sims;
    r.Days = req.Plan.Days;
    const double sims = std::max(req.Sims, 1);
    for (double share : ExplainedShares(r.StoredSharePercent)) {
        if (ctx.Run.AppClosing) return std::nullopt;
        GroupArray shares = req.Shares;
        // The stored share itself, not its percent divided back, so that it walks what the search kept.
        shares[static_cast<std::size_t>(req.Group)] =
            std::fabs(share - r.StoredSharePercent) <= SameShare ? req.Shares[static_cast<std::size_t>(req.Group)]
                                                                  : share / 100;
        const EvTallies t = Runs(own).RunEvPaths(own, req.Plan, AllGroups(shares), req.Sims);
        if (ctx.Run.AppClosing || seeded.Get().AppClosing) return std::nullopt;
        const WeightedSums sums = WeightedPass(t.BankruptByDay, req.Plan.Days, weight);
        r.Points.push_back({share, sums.total * 100 / sims, sums.weighted * 100 / sims});
    }
    return r;
}

std::string ShareExplainSentence(const ShareExplainResult& r) {
    const double x = r.StoredSharePercent;
    const ShareExplainPoint* at = r.At(x);
    if (at == nullptr) return {};
    const std::string where = Format(r.TodayGroup ? "In group %d, today's, " : "In group %d, ", {int64_t{r.Group} + 1});
    // The budget bounds the plain chance, the one the ratio search keeps within it.
    std::string s = where + Percent(x) + " UPRO keeps the chance of running out at " + Percent(at->RuinPercent) +
                    " (weighted by the chance to be alive: " + Percent(at->RuinWithProbDeathPercent) + "), " +
                    (at->RuinPercent <= r.BudgetPercent ? "within" : "over") + " today's budget of " +
                    Percent(r.BudgetPercent);
    const ShareExplainPoint* more = x < 100 ? r.At(std::min(x + 10, 100.0)) : nullptr;
    if (more == nullptr) return s + "; no share is higher.";
    return s + "; at " + Percent(more->SharePercent) + " it would be " + Percent(more->RuinPercent) +
           " (weighted: " + Percent(more->RuinWithProbDeathPercent) + ").";
}

std::vector<std::string> ShareExplainLines(const ShareExplainResult& r) {
    std::vector<std::string> lines;
    lines.push_back(Format("Group %d, %d simulations of %d business days:",
                           {int64_t{r.Group} + 1, int64_t{r.Sims}, int64_t{r.Days}}));
    for (const ShareExplainPoint& p : r.Points) {
        std::string line = Format("UPRO %.2f %%: Bankruptcy: %.3f, with ProbDeath: %.3f",
                                  {p.SharePercent, p.RuinPercent, p.RuinWithProbDeathPercent});
        if (std::fabs(p.SharePercent - r.StoredSharePercent) <= SameShare) line += "  (stored)";
        lines.push_back(line);
    }
    lines.push_back(ShareExplainSentence(r));
    return lines;
}

std::optional<ShareExplainResult> ExplainProfileShare(const EngineContext& ctx, const ProfileState& profile,
                                                      std::optional<int32_t> group, std::optional<int32_t> sims) {
    const ShareExplainAsk ask = ShareExplainRequestOf(ctx.Market, profile, group, sims);
    if (!ask.Request) {
        ctx.Log().AddLogLine(ask.Refused);
        return std::nullopt;
    }
    const auto weight = DeathWeightOrRefuse(ctx.Run, ctx.Market, profile, ask.Request->Plan.Days);
    if (!weight) return std::nullopt;
    auto result = ExplainShare(ctx, *ask.Request, *weight);
    if (result)
        for (const std::string& line : ShareExplainLines(*result)) ctx.Log().AddLogLine(line);
    return result;
}

}  // namespace morv
