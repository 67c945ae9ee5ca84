#include "cli/TradingDates.h"

#include <algorithm>
#include <cmath>

#include "cli/CliErrors.h"
#include "market/BundledDays.h"
#include "model/Dates.h"

namespace morv::cli {

namespace {

bool IsSaturday(double date) { return static_cast<int64_t>(date) % 7 == 0; }

// From 4 July 1945 the exchange held no Saturday session in summer, from Memorial Day (30 May)
// through Labor Day (the first Monday of September), until it gave up Saturdays in June 1952.
bool IsClosedSummerSaturday(double date) {
    if (date < EncodeDate(1945, 7, 4)) return false;
    int y = 0, m = 0, d = 0;
    DecodeDate(date, y, m, d);
    double laborDay = EncodeDate(y, 9, 1);
    while (static_cast<int64_t>(laborDay) % 7 != 2) laborDay += 1;  // 2: Monday
    return date > EncodeDate(y, 5, 30) && date < laborDay;
}

class Calendar {
public:
    explicit Calendar(const std::vector<double>& closed) : closed_(closed) { std::sort(closed_.begin(), closed_.end()); }

    bool Trades(double date) const {
        if (IsWeekend(date) && !(IsSaturday(date) && date < SaturdaySessionsEnd() && !IsClosedSummerSaturday(date)))
            return false;
        return !std::binary_search(closed_.begin(), closed_.end(), date);
    }
    double Next(double date) const {
        do date += 1; while (!Trades(date));
        return date;
    }
    double Previous(double date) const {
        do date -= 1; while (!Trades(date));
        return date;
    }

private:
    std::vector<double> closed_;
};

// Keeps all but `surplus` of days, leaving out evenly spread ones of those that pass `prefer`
// when they are enough, else of all.
template <class Prefer>
std::vector<double> LeaveOut(const std::vector<double>& days, std::size_t surplus, Prefer prefer) {
    std::vector<std::size_t> pool;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (prefer(days[i])) pool.push_back(i);
    if (pool.size() < surplus) {
        pool.resize(days.size());
        for (std::size_t i = 0; i < days.size(); ++i) pool[i] = i;
    }
    std::vector<bool> drop(days.size(), false);
    for (std::size_t k = 0; k < surplus; ++k) drop[pool[(2 * k + 1) * pool.size() / (2 * surplus)]] = true;
    std::vector<double> kept;
    for (std::size_t i = 0; i < days.size(); ++i)
        if (!drop[i]) kept.push_back(days[i]);
    return kept;
}

}  // namespace

std::vector<double> TradingDates(std::size_t count, const std::vector<double>& closedWeekdays,
                                 const std::vector<AnchorDay>& anchors) {
    if (anchors.empty()) throw RequestRefused("No anchor day gives the source days a date.");
    const Calendar calendar(closedWeekdays);
    std::vector<double> dates(count);
    for (const AnchorDay& a : anchors) {
        if (a.seq < 1 || a.seq > count)
            throw RequestRefused(a.where + ": day " + std::to_string(a.seq) + " is not among the " + std::to_string(count) +
                          " source days");
        if (!calendar.Trades(a.date))
            throw RequestRefused(a.where + ": the exchange was closed on " + FormatDateDMY(a.date));
        dates[a.seq - 1] = a.date;
    }
    for (std::size_t i = anchors.front().seq - 1; i-- > 0;) dates[i] = calendar.Previous(dates[i + 1]);
    for (std::size_t i = anchors.back().seq; i < count; ++i) dates[i] = calendar.Next(dates[i - 1]);
    for (std::size_t k = 1; k < anchors.size(); ++k) {
        const AnchorDay &from = anchors[k - 1], &to = anchors[k];
        if (!(to.seq > from.seq && to.date > from.date))
            throw RequestRefused(to.where + ": anchor days must follow each other in rows and in dates");
        std::vector<double> days;
        for (double d = calendar.Next(from.date); d < to.date; d = calendar.Next(d)) days.push_back(d);
        const std::size_t rows = to.seq - from.seq - 1;
        if (days.size() < rows)
            throw RequestRefused(to.where + ": " + std::to_string(rows) + " source days lie between " +
                          FormatDateDMY(from.date) + " and " + FormatDateDMY(to.date) + ", but the exchange traded on " +
                          std::to_string(days.size()) + " days between them");
        days = LeaveOut(days, days.size() - rows, IsSaturday);
        std::copy(days.begin(), days.end(), dates.begin() + static_cast<std::ptrdiff_t>(from.seq));
    }
    return dates;
}

}  // namespace morv::cli
