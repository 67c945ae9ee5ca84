#pragma once
// The EV run: paths simulated with the profile's current shares on all processors, and the
// report of the expected final wealth with its percentiles.
#include <cstdint>
#include <optional>

#include "engine/EngineState.h"
#include "market/MarketData.h"
#include "model/ProfileState.h"
#include "model/RunControl.h"
#include "model/Types.h"

namespace morv {

struct YearWealth;

// Copies SavedGroupRatios into GroupRatios, lets every day follow the rolling volatility
// (FixedGroup -1) and runs the paths; sizes and fills both arrays, and years when given.
void RunEvSimulation(const RunControl& run, const MarketData& market, ProfileState& profile, EngineState& engine,
                     int32_t days, int32_t sims, double capital, double dailyExpences, TArrayInt& bankruptByDay,
                     TArrayReal& finalWealth, YearWealth* years = nullptr);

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
