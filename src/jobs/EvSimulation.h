#pragma once
// The figures of the EV report: the daily growth, the sort of the final wealth and its
// percentiles. The paths themselves are the engine's EV run (RunEvPaths).
#include <cstdint>
#include <optional>

#include "model/Types.h"

namespace morv {

// The daily growth (percent) that turns capital into ev over days business days; nullopt with
// no business day.
std::optional<double> EvDailyPercent(double ev, double capital, int32_t days);

// Sorts a[lo..hi] ascending in place; equal entries stop both scans, so the many zeros of
// bankrupt paths split evenly.
void SortReals(TArrayReal& a, int64_t lo, int64_t hi);

// The 0-based index of percentile p (10, 25, ...) among `sims` sorted values: sims * p div 100 - 1,
// never below 0.
int64_t PercentileIndex(int64_t sims, int32_t p);

}  // namespace morv
