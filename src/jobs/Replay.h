#pragma once
// The replay: a profile's plan walked through the real days of the all-days price series, in
// their order, from every start one year of price days apart whose walk fits in the series.
// Each day's UPRO share is that of the group of the mean Volat of the 12 days before it (the
// groups the group files are sorted by); the growth and the expense follow the day rule of a
// simulated path, without wipe-out draws. Beside the advice the same plan runs all in VOO and
// all in UPRO. Plain data, so that any front end can print, draw or store it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "market/MarketData.h"
#include "model/ProfileState.h"
#include "model/Refusal.h"
#include "model/Types.h"

namespace morv {

// The three plans of a replay, in the order of every array below.
enum class ReplayKind { Advice = 0, AllVoo = 1, AllUpro = 2 };
inline constexpr int ReplayKinds = 3;
// "Advice", "0 % UPRO", "100 % UPRO"
const char* ReplayKindName(ReplayKind k);

// Start days lie one year of price days apart.
inline constexpr int32_t ReplayStartSpacing = 251;

struct ReplayPlan {
    double Capital = 0;       // the stock capital on the start day, before its growth
    double DailyExpense = 0;  // withdrawn after each day's growth
    int32_t Days = 0;         // business days to cover: the length of every walk
    GroupArray Shares{};      // the advice: the UPRO share of each volatility group
};

struct ReplayOutcome {
    double FinalWealth = 0;    // the stock wealth after the last day; 0 when it ran out
    int32_t RanOutDay = 0;     // 0: it lasted; else the day of the walk (1..Days) it fell to 0 or below
    double RanOutDate = 0;     // the date of that day; 0 when it lasted
    double WorstDrawdown = 0;  // the largest fall below the running peak (the start capital
                               // included), as a fraction of that peak; 1 when it ran out
    bool RanOut() const { return RanOutDay > 0; }
};

struct ReplayRow {
    double StartDate = 0;     // the date of the first walked day
    std::size_t StartDay = 0; // its index in the series, oldest first (its file line is StartDay + 1)
    std::array<ReplayOutcome, ReplayKinds> Outcomes{};  // by ReplayKind
};

struct ReplaySummary {
    std::array<int32_t, ReplayKinds> RanOut{};             // starts that ran out, by ReplayKind
    std::array<double, ReplayKinds> MedianFinalWealth{};   // over all starts, one that ran out as 0;
                                                           // the mean of the middle two for an even count
};

// What every walk of a plan through a series reports beside its rows.
struct ReplaySeries {
    ReplayPlan Plan;
    std::size_t SeriesDays = 0;     // days in the series
    bool ApproximateDates = false;  // the bundled series, whose dates before 1952 are estimated
};
ReplaySeries ReplaySeriesOf(const ReplayPlan& plan, const TArrPriceData& series);

struct ReplayResult : ReplaySeries {
    std::vector<ReplayRow> Rows;    // oldest start first
    ReplaySummary Summary;
};

// Refused, saying why, when the plan has no day or no capital, a day's date does not come after
// the one before it, or a ratio is not a number of at least 0.
std::optional<Refusal> ReplayInputsRefusal(const ReplayPlan& plan, const TArrPriceData& series);

// The replay of plan through series (oldest day first). Refused, saying why, when the plan has no
// day or no capital, a day's date does not come after the one before it, a ratio is not a
// number of at least 0, or the series is too short for a single start (12 days + plan.Days).
Outcome<ReplayResult> ReplayHistory(const ReplayPlan& plan, const TArrPriceData& series);

// The profile's plan as the calculations use it: StocksCapital, DailyExpences and TodayDayLeft of
// UserParams (derived for the day in question) and SavedGroupRatios.
ReplayPlan ReplayPlanOf(const ProfileState& profile);

// The loaded all-days series (newest first, as its reader stores it) in the order of its file.
TArrPriceData OldestFirst(const TArrPriceData& loaded);

// The replay of the profile through the loaded all-days series: what the chart draws, --json and
// the CSV export hold. Refused as ReplayHistory is.
Outcome<ReplayResult> ReplayOfSession(const MarketData& market, const ProfileState& profile);

}  // namespace morv
