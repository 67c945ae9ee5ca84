#pragma once
// Why a group holds the UPRO share it does: the chance of running out, plain and weighted by the
// chance to be alive, at the shares 0, 10, ..., 100 % of that group (and at the stored share and
// ten points above it), the other groups at their stored shares. Every share walks the same
// paths (one fixed seed), so the curve shows the share's effect and not the noise between runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/RunRequest.h"
#include "market/Mortality.h"
#include "model/Types.h"

namespace morv {

class ProfileState;
class RunControl;
struct MarketData;

// The seed of every run of the curve, unless the request says another.
inline constexpr uint32_t ShareExplainSeed = 20261201u;

struct ShareExplainRequest {
    PathPlan Plan;
    GroupArray Shares{};  // the stored shares of the 23 groups
    int32_t Group = 0;    // 0..22
    bool TodayGroup = false;
    int32_t Sims = 0;
    uint32_t Seed = ShareExplainSeed;
    double Budget = 0;  // today's risk budget (TodayRisk), a fraction
};

// The request of a profile as it stands, with today's risk budget (TodayRisk) read: group 0..22 or
// today's (the group of the newest day of the history), sims or the profile's NumSim. Refused,
// with the reason, when the profile has no days to cover or today has no group.
struct ShareExplainAsk {
    std::optional<ShareExplainRequest> Request;
    std::string Refused;
};
ShareExplainAsk ShareExplainRequestOf(const MarketData& market, const ProfileState& profile,
                                      std::optional<int32_t> group, std::optional<int32_t> sims);

struct ShareExplainPoint {
    double SharePercent = 0;
    double RuinPercent = 0;
    double RuinWithProbDeathPercent = 0;
};

struct ShareExplainResult {
    int32_t Group = 0;  // 0..22
    bool TodayGroup = false;
    double StoredSharePercent = 0;
    double BudgetPercent = 0;
    int32_t Sims = 0;
    int32_t Days = 0;
    std::vector<ShareExplainPoint> Points;  // ascending shares

    // The point of a share (percent, to 1e-9), or null.
    const ShareExplainPoint* At(double sharePercent) const;
};

// The shares of the curve, in percent, ascending: 0, 10, ..., 100, the stored one and the one ten
// points above it (up to 100).
std::vector<double> ExplainedShares(double storedPercent);

// nullopt when stopped by AppClosing or a series the paths draw from is empty (said in the log).
// The runs take their ticks from req.Seed, not from the context's clock.
std::optional<ShareExplainResult> ExplainShare(const EngineContext& ctx, const ShareExplainRequest& req,
                                               const DeathWeight& weight);

// "In group G, today's, X % UPRO keeps the weighted chance of running out at A %, ..."
std::string ShareExplainSentence(const ShareExplainResult& r);

// The log lines: one per share, then the sentence.
std::vector<std::string> ShareExplainLines(const ShareExplainResult& r);

// The whole explanation of a profile: its request, the death weight of today, the curve and its
// log lines. nullopt after the log line that says why there is none.
std::optional<ShareExplainResult> ExplainProfileShare(const EngineContext& ctx, const ProfileState& profile,
                                                      std::optional<int32_t> group, std::optional<int32_t> sims);

}  // namespace morv
