#pragma once
// What a simulation run is asked to do and what it reads besides: the plan of its paths, the
// shares it walks them with, and the context it runs in. Runs take these and return their
// tallies; they write into nothing they are handed but the context's generator.
#include <cstdint>

#include "model/Types.h"

namespace morv {

class FrontEnd;
class RunControl;
struct MarketData;
struct EngineState;
struct TParameter;

// The paths of a run: business days, starting stock capital, the withdrawal after every day,
// and whether UPRO may be wiped out on a day (with a chance of 1 in UPROBankr).
struct PathPlan {
    int32_t Days = 0;
    double Capital = 0;
    double DailyExpences = 0;
    bool IsBankruptcy = false;
    int32_t UPROBankr = 0;
};

// The profile's own paths: its horizon before the gold, its stock capital and expense.
PathPlan PlanOf(const TParameter& p);

// The shares a run walks. Ratios: each group's UPRO share, taken by the day's group. With
// FixedGroup >= 0 the days from the 13th on are days of that group only, and a bankruptcy
// batch walks every day with the ratio under test (TestUPRO, TestVOO) instead of Ratios.
struct SharesUnderTest {
    GroupArray Ratios{};
    int32_t FixedGroup = -1;
    double TestUPRO = 0;
    double TestVOO = 1;
};

// Every day with its group's share, the groups following the rolling volatility.
SharesUnderTest AllGroups(const GroupArray& ratios);
// The share of `entry` under test for one group; the other groups' shares play no part.
SharesUnderTest OneGroup(int32_t group, const TRatioEntry& entry);

// What every run reads besides its request: the stop (AppClosing), the clock its seeds come from
// and the log sink (Run), the price series (Market, read-only), and the workers, their threads
// and the process-wide generator (Engine; only the daily-risk run advances that generator).
struct EngineContext {
    const RunControl& Run;
    const MarketData& Market;
    EngineState& Engine;

    FrontEnd& Log() const;
};

}  // namespace morv
