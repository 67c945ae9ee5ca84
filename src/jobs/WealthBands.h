#pragma once
// The wealth bands of an EV run: which days and paths the run records, and the percentiles of
// the recorded wealth by year.
#include <cstddef>
#include <cstdint>

#include "engine/Simulation.h"
#include "jobs/EvOutcome.h"
#include "model/Types.h"

namespace morv {

// The most the recorded year-end wealth may take: beyond it a fixed sample of the paths is kept.
inline constexpr std::size_t BandMemoryBudget = 50'000'000;

// The last business day of year y from today, never past the run: trunc(y * 251.2).
int32_t YearEnd(int32_t year, int32_t days);

// What the run of `sims` paths over `days` days records: the ends of the years before its last
// day, and every path, or every Stride-th one when all would take more than budget bytes.
YearWealth PlanYearWealth(int32_t days, int32_t sims, std::size_t budget = BandMemoryBudget);

// The bands of the recorded wealth; the last year's from finalWealth (by path, not yet sorted)
// at the same sample of paths, so that without a sample they are the run's final percentiles.
// No bands when the run recorded nothing it was asked for (stopped, or no business day).
TWealthBands WealthBandsOf(const YearWealth& years, const TArrayReal& finalWealth, int32_t days, int32_t sims);

}  // namespace morv
