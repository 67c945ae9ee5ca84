#pragma once
// The numbers behind the charts, taken from the parts that hold them: the table of daily risk by calendar date,
// the outcome of the last EV run, the UPRO share of each volatility group and the S&P 500
// history split by volatility group. Drawing them is left to the front end.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "jobs/EvOutcome.h"
#include "market/MarketData.h"
#include "model/ProfileState.h"
#include "model/Types.h"

namespace morv {

struct DatedValue {
    double Date = 0;  // a day count
    double Value = 0;
};

// The remaining risk budget (percent) of every index of the table, oldest date first; Today is
// the point of today's index (BusinessDaysLeft) when the table reaches it.
struct RiskBudgetData {
    std::vector<DatedValue> Points;
    std::optional<DatedValue> Today;
};
RiskBudgetData RiskBudgetOf(const ProfileState& profile);

struct HistogramBin {
    double Low = 0, High = 0;
    int64_t Count = 0;
};
struct PercentileValue {
    int32_t Percent = 0;  // 10, 25, 50, 75 or 90
    double Value = 0;
};
// Bankruptcies up to the end of one year from today, in percent of all paths.
struct YearBankruptcy {
    int32_t Year = 0;  // 1 = the first year from today
    double Plain = 0;
    double Weighted = 0;
};
struct EvChartData {
    // Equal-width bins from the lowest final wealth to the 99th percentile; the last bin also
    // holds every path above it, so that a few very rich paths do not squeeze the others.
    std::vector<HistogramBin> Bins;
    std::array<PercentileValue, 5> Percentiles{};
    double EV = 0;
    double Capital = 0;
    int32_t Sims = 0;
    int32_t Days = 0;
    std::vector<YearBankruptcy> Years;
    // False when no mortality table covers the run: Weighted is 0 then.
    bool Weighted = false;
    // The percentiles of stock wealth at the end of each year; no years before a run that kept them.
    TWealthBands Bands;
};
// nullopt before the first EV run of the session. The run's bankruptcies are weighed by the
// mortality tables for the day and birth date the run kept, not by today's clock.
std::optional<EvChartData> EvChartOf(const MarketData& market, const CaseResults& results, int32_t binCount = 30);

// The UPRO share (percent) of each group index 0..22 as the group list shows it, and the index
// of today's group (-1 with fewer than two days of history).
struct GroupSharesData {
    GroupArray Percent{};
    int32_t TodayGroup = -1;
};
GroupSharesData GroupSharesOf(const MarketData& market, const ProfileState& profile);

// The closes of the S&P 500 history, one list per volatility group index; days of a group
// outside 0..22 are left out.
using HistoryByGroup = std::array<std::vector<DatedValue>, GroupCount>;
HistoryByGroup HistoryByGroupOf(const std::vector<TSnP500Day>& history);

}  // namespace morv
