#pragma once
// The day rule the replay and the crises share: one plan walked through real days of a series,
// growth first, then the expense, as a simulated path does (without wipe-out draws).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "jobs/Replay.h"

namespace morv {

// Walks plan from series day `first` for `days` days; share(i) is the UPRO share of day i and
// onDay(i, capital) sees the capital after each day that left some. Returns 0 when it lasted,
// else the day of the walk (1..days) it fell to 0 or below.
template <class Share, class OnDay>
int32_t WalkPlan(const ReplayPlan& plan, const TArrPriceData& series, std::size_t first, int32_t days, Share share,
                 OnDay onDay) {
    double capital = plan.Capital;
    for (int32_t d = 1; d <= days; ++d) {
        const std::size_t i = first + static_cast<std::size_t>(d - 1);
        // The day rule of a simulated path, operation for operation.
        const double s = share(i);
        const double v = 1.0 - s;
        const double u = s * series.UPRORatio[i];
        capital = (v * series.VOORatio[i] + u) * capital - plan.DailyExpense;
        if (!(capital > 0)) return d;
        onDay(i, capital);
    }
    return 0;
}

// The largest fall below the running peak of a walk, the start capital included.
struct RunningDrawdown {
    explicit RunningDrawdown(double start) : Peak(start) {}
    double Peak;
    double Worst = 0;        // as a fraction of the peak
    std::size_t WorstDay = 0;  // the series day of the lowest point of the worst fall
    bool Fell = false;         // whether any day lay below its peak
    void Add(std::size_t day, double capital) {
        Peak = std::max(Peak, capital);
        const double fall = (Peak - capital) / Peak;
        if (fall > Worst) {
            Worst = fall;
            WorstDay = day;
            Fell = true;
        }
    }
};

// The UPRO share of series day i under one of the three plans; groups are GroupsOfDays.
inline double KindShare(ReplayKind k, const GroupArray& shares, const std::vector<int32_t>& groups, std::size_t i) {
    switch (k) {
        case ReplayKind::Advice: return shares[static_cast<std::size_t>(groups[i])];
        case ReplayKind::AllVoo: return 0.0;
        case ReplayKind::AllUpro: return 1.0;
    }
    return 0.0;
}

}  // namespace morv
