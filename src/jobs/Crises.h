#pragma once
// The crises: a profile's plan started on the index's peak before every fall of the series of
// more than 30 % from a peak to its trough, found from the data. Each walk is the replay's day
// rule (the advice, all VOO and all UPRO); it runs for the plan's business days or until the
// series ends. Plain data, so that any front end can print, draw or store it.
#include <array>
#include <cstddef>
#include <optional>
#include <vector>

#include "jobs/Replay.h"

namespace morv {

// A fall deeper than this, as a fraction of the peak, is a crisis.
inline constexpr double CrisisFallDepth = 0.30;

// A fall of the index as the series walks it (its VOO ratios: the days' changes of the index
// with what the series puts into it), from a close above every one before it to the lowest
// close before the index stands at that peak again.
struct IndexFall {
    std::size_t PeakDay = 0;    // series days, oldest first
    std::size_t TroughDay = 0;
    double PeakDate = 0;
    double TroughDate = 0;
    double Depth = 0;           // 1 - trough / peak
    double RecoveryDate = 0;    // the first close at or above the peak again; 0 when the series ends first
};

// Every fall of series (oldest first) deeper than depth, oldest first. The level of day 0 is
// its close; the ratio of day i is the change from day i - 1 to day i.
std::vector<IndexFall> FindFalls(const TArrPriceData& series, double depth = CrisisFallDepth);

// The wealth one and three years after the peak.
inline constexpr std::array<int, 2> CrisisYearsLater{1, 3};

struct CrisisOutcome {
    double WorstDrawdown = 0;      // the largest fall below the running peak (the start capital
                                   // included), as a fraction of that peak; 1 when it ran out
    double WorstDrawdownDate = 0;  // the day of its lowest point (the day it ran out); 0 when it never fell
    // The wealth at the close of the last day up to the same date one and three years after the
    // peak (0 once it ran out); nullopt when the walk ends before that date.
    std::array<std::optional<double>, 2> WealthLater{};
    double FinalWealth = 0;  // after the last walked day; 0 when it ran out
    double RanOutDate = 0;   // 0 when it lasted
    double EndDate = 0;      // the date of the last walked day (the day it ran out)
    bool RanOut() const { return RanOutDate > 0; }
};

struct CrisisRow {
    IndexFall Fall;
    std::size_t FirstDay = 0;  // the first walked day: the one after the peak
    int32_t DaysWalked = 0;    // the plan's business days, or fewer where the series ends first
    double LastDate = 0;       // the date of the last day the walks may reach
    std::array<CrisisOutcome, ReplayKinds> Outcomes{};  // by ReplayKind
    bool SeriesEnded(const ReplayPlan& plan) const { return DaysWalked < plan.Days; }
};

struct CrisesResult : ReplaySeries {
    std::vector<CrisisRow> Rows;    // oldest fall first
    // Falls whose peak lies within the first 12 days, where no group is known for the day after it.
    std::size_t FallsTooEarly = 0;
};

// The crises of plan in series (oldest day first). Refused as the replay is for a plan or a
// series it cannot walk (a series shorter than the plan is walked to its end).
Outcome<CrisesResult> ReplayCrises(const ReplayPlan& plan, const TArrPriceData& series);

// The crises of the profile's plan in the loaded all-days series: what the command prints and
// draws and the Replay tab shows. Refused as ReplayCrises is.
Outcome<CrisesResult> CrisesOfSession(const MarketData& market, const ProfileState& profile);

}  // namespace morv
