#pragma once
// The dates of the bundled price series. Its sources carry no dates, so each day is labelled with
// a weekday counting back from the newest source day; such labels tell the series apart from one
// with real dates, which always skips holidays.
#include <cstddef>
#include <vector>

namespace morv {

// 2 January 2001, the day of the newest source return.
double BundledNewestDate();

// Weekday day counts ending on newest, one per day, oldest first; Saturdays and Sundays skipped.
std::vector<double> WeekdayLabels(std::size_t count, double newestDate);

// Whether dates (oldest first) are exactly the bundled series' labels: every weekday, none
// skipped, ending on BundledNewestDate.
bool HasBundledLabels(const std::vector<double>& dates);

}  // namespace morv
