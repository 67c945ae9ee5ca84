#pragma once
// The real dates of the source days: the exchange's calendar (weekdays, and Saturdays before its
// Saturday sessions ended but not in the summers from 1945, less the days it was closed) fitted to
// anchor days of known return.
#include <cstddef>
#include <string>
#include <vector>

namespace morv::cli {

struct AnchorDay {
    std::size_t seq = 0;  // 1-based row of the source returns
    double date = 0;
    std::string where;    // "file line N", for refusals
};

// The date of each of `count` days, oldest first. Every anchor keeps its date; between two anchors
// the calendar's days are used in order, and where the calendar holds more days than the rows
// between, the surplus is left out evenly spread, Saturdays first (the exchange closed many
// Saturdays that no table lists). Before the first anchor and after the last the calendar is
// counted exactly. Throws RequestRefused when an anchor lies on a closed day, or two anchors hold more
// rows between them than the calendar has days.
std::vector<double> TradingDates(std::size_t count, const std::vector<double>& closedWeekdays,
                                 const std::vector<AnchorDay>& anchors);

}  // namespace morv::cli
