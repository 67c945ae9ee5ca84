#pragma once
// What a finished "Calculate EV" leaves for the charts of its result.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "jobs/ShareExplain.h"
#include "model/Types.h"

namespace morv {

// The percentiles of the wealth bands, in the order of TWealthBand::Wealth.
inline constexpr std::array<int32_t, 5> BandPercents{10, 25, 50, 75, 90};

// One year of the wealth bands of an EV run: the percentiles of the paths' stock wealth at the
// end of the year, paths that ran out counted as 0.
struct TWealthBand {
    int32_t Year = 0;  // 1 = the first year from today
    int32_t Day = 0;   // its last business day; the last year ends on the run's last day
    std::array<double, 5> Wealth{};
};
struct TWealthBands {
    std::vector<TWealthBand> Years;
    // The paths the bands are taken from: all Sims of the run, or a fixed sample of them when
    // recording all would take too much memory.
    int32_t Paths = 0;
    int32_t Sims = 0;
    bool Sampled() const { return Paths < Sims; }
};

// The outcome of the last finished "Calculate EV", kept for the charts of its result.
struct TEvOutcome {
    TArrayReal SortedWealth;   // final stock wealth of every path, ascending
    TArrayInt BankruptByDay;   // paths gone bankrupt on business day i (1..Days)
    int32_t Days = 0;
    int32_t Sims = 0;
    double EV = 0;
    double Capital = 0;
    // The day and the birth date the run's death weight was taken for: charts drawn later
    // (after midnight, or a birthday) weigh the same bankruptcies the same way.
    double Today = 0;
    double DateOfBirth = 0;
    TWealthBands Bands;
};

struct CaseResults {
    // Written by the calculation thread when an EV run ends; read once the calculation is over.
    std::optional<TEvOutcome> LastEv;
    // The last explanation of a group's share (morv-cli explain, the "Today's share" tab).
    std::optional<ShareExplainResult> LastExplain;
};

}  // namespace morv
