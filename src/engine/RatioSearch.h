#pragma once
// The search of the 23 UPRO shares: a noisy bisection per volatility group, a smoothing pass
// that makes the shares fall from calm to volatile groups, and one common scale factor. The
// searches take a request and return the shares they found; what to keep is the caller's.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/RunRequest.h"
#include "model/Types.h"

namespace morv {

struct TParameter;

// The candidate shares of every search: the UPRO and VOO parts at 0.1 % steps, no tallies.
// Each search tallies into its own copy.
constexpr TRatioTable FreshRatioTable() {
    TRatioTable t{};
    for (int i = 0; i < RatioTableSize; ++i) {
        t[i].UPROPart = i / 1000.0;
        t[i].VOOPart = 1 - i / 1000.0;
    }
    return t;
}
inline constexpr TRatioTable RatioTable = FreshRatioTable();

// The grid index returned when a search was stopped by AppClosing or refused.
inline constexpr int32_t SearchStopped = -1;

// What a search is asked: the paths of every probe (the shares come from the search), how many
// simulations settle a point (NumSim; every probe adds NumSim div 5, at least one), and the
// bankruptcy limit a share must stay within.
struct SearchRequest {
    PathPlan Plan;
    int32_t NumSim = 0;
    double Risk = 0;
};
// The profile's own search: its paths, NumSim and TodayRisk.
SearchRequest SearchRequestOf(const TParameter& p);

// A grid index (0..1000), or SearchStopped: stopped by AppClosing, or refused with the reason.
struct GridResult {
    int32_t Index = SearchStopped;
    std::optional<std::string> Refused;
    bool Found() const { return Index != SearchStopped; }
};

// The point the bisection probes in the window lo..hi: the middle, or of two neighbours the
// one with fewer simulations so far (a tie goes to lo).
int32_t NextProbe(const TRatioTable& t, int32_t lo, int32_t hi);

// The bisection over the 1001 grid points of t (a private copy of RatioTable): sharesOf(mid)
// gives the shares probe mid walks with. A probe that could not simulate is refused, since
// no point would ever be settled.
GridResult NoisyBisection(const EngineContext& ctx, const SearchRequest& req, TRatioTable& t,
                          const std::function<SharesUnderTest(int32_t mid)>& sharesOf);

// The bisection for one group, its days from the 13th on drawn from that group. Refused when
// the group's series (or that of all days) is empty.
GridResult FindRatioForGroup(const EngineContext& ctx, const SearchRequest& req, int32_t group);

// The shares of a search, or why it has none: stopped by AppClosing (Refused empty) or refused.
struct RatioSearchResult {
    std::optional<GroupArray> Ratios;
    std::optional<std::string> Refused;
};

// The per-group stage into r: group g searched and logged ("Group %d, Ratio = %.2f ").
GridResult SearchOneGroup(const EngineContext& ctx, const SearchRequest& req, GroupArray& r, int32_t g);
// The recursive step: the middle group first, then outwards.
GridResult SearchGroupRange(const EngineContext& ctx, const SearchRequest& req, GroupArray& r, int32_t lo,
                            int32_t hi);
// All 23 groups, each on its own.
RatioSearchResult SearchAllGroups(const EngineContext& ctx, const SearchRequest& req);

GroupArray SmoothGroupRatios(GroupArray r);
GroupArray ScaleGroupRatios(const GroupArray& src, double koef);

// The bisection over the scale factor of `smoothed` under the rolling group mix, its direction
// probe walking `start`. Ratios: the scaled shares of the index found.
struct KoefResult {
    GridResult Grid;
    GroupArray Ratios{};
};
KoefResult FindRatioKoef(const EngineContext& ctx, const SearchRequest& req, const GroupArray& start,
                         const GroupArray& smoothed);

// An empty line, then "Group %d, Ratio = %.2f " for each group.
void LogGroupRatios(FrontEnd& ui, const GroupArray& ratios);

// The whole search: per group, smoothed, scaled under the real mix. A stop by AppClosing ends
// it at once: nothing more is logged.
RatioSearchResult FindGroupRatios(const EngineContext& ctx, const SearchRequest& req);

}  // namespace morv
