#pragma once
// The search of the 23 UPRO shares: a noisy bisection per volatility group, a smoothing pass
// that makes the shares fall from calm to volatile groups, and one common scale factor.
#include <cstdint>
#include <functional>

#include "model/Types.h"

namespace morv {

class FrontEnd;
class Installation;
class RunControl;
struct MarketData;
class ProfileState;
struct EngineState;

// The grid index returned when a search was stopped by AppClosing.
inline constexpr int32_t SearchStopped = -1;

// The bisection over the 1001 grid points of a private copy of RatioTable. prepare(mid) runs
// before each probe; every probe adds NumSim div 5 simulations (at least one) to T[mid].
// Returns the index (0..1000) or SearchStopped.
// The point the bisection probes in the window lo..hi: the middle, or of two neighbours the
// one with fewer simulations so far (a tie goes to lo).
int32_t NextProbe(const TRatioTable& t, int32_t lo, int32_t hi);

int32_t NoisyBisection(const RunControl& run, const MarketData& market, const ProfileState& profile,
                       const EngineState& engine, TRatioTable& t, int32_t days, int32_t numSim, double capital,
                       double dailyExpences, double risk, const std::function<void(int32_t)>& prepare);

// The bisection for the group in FixedGroup.
int32_t FindRatioForGroup(const RunControl& run, const MarketData& market, const ProfileState& profile,
                          const EngineState& engine, int32_t days, int32_t numSim, double capital,
                          double dailyExpences, double risk);

// Searches group g with the parameters of UserParams, stores its share and logs it.
// False when stopped (GroupRatios[g] is then left as it was). Each leaves FixedGroup set to the
// group it searched last.
bool SearchOneGroup(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                    int32_t g);
// The recursive step: the middle group first, then outwards. False when stopped.
bool SearchGroupRange(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                      int32_t lo, int32_t hi);
// All 23 groups; false when stopped.
bool SearchAllGroups(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                     GroupArray& ratios);

GroupArray SmoothGroupRatios(GroupArray r);
GroupArray ScaleGroupRatios(const GroupArray& src, double koef);

// The bisection over the scale factor of SavedGroupRatios under the rolling group mix; leaves the
// scaled shares in GroupRatios and FixedGroup at -1. Returns the grid index or SearchStopped.
int32_t FindRatioKoef(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                      int32_t days, int32_t numSim, double capital, double dailyExpences, double risk);

// An empty line, then "Group %d, Ratio = %.2f " for each group.
void LogGroupRatios(FrontEnd& ui, const GroupArray& ratios);

// The whole search for TodayRisk: results in GroupRatios and SavedGroupRatios, shown in the group
// list and archived. A stop by AppClosing ends it at once with false: nothing more is logged,
// shown or written, and GroupRatios / SavedGroupRatios hold no share of the stopped search.
bool FindGroupRatios(const Installation& install, const RunControl& run, const MarketData& market,
                     ProfileState& profile, EngineState& engine);

}  // namespace morv
