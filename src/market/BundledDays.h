#pragma once
// The dates of the bundled price series. Its sources carry no dates: each day's date comes from the
// exchange's calendar fitted to days whose returns are known. Before the exchange gave up its
// Saturday sessions, which Saturdays it traded is estimated, so those dates may be off by a few days.
#include <vector>

namespace morv {

// 4 January 1928, the day of the oldest source return.
double BundledFirstDate();
// 2 January 2001, the day of the newest source return.
double BundledNewestDate();
// 1 June 1952: the exchange held no Saturday session from then on; Saturdays before it are
// trading days unless a fit to the known days leaves them out.
double SaturdaySessionsEnd();

// Whether a series (dates oldest first) begins with the bundled days, whose dates before
// SaturdaySessionsEnd are estimated.
bool HasEstimatedDates(const std::vector<double>& dates);

}  // namespace morv
