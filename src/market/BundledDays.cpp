#include "market/BundledDays.h"

#include "model/Dates.h"

namespace morv {

double BundledNewestDate() { return EncodeDate(2001, 1, 2); }

std::vector<double> WeekdayLabels(std::size_t count, double newestDate) {
    std::vector<double> dates(count);
    double d = newestDate;
    for (std::size_t i = count; i-- > 0;) {
        while (IsWeekend(d)) d -= 1;
        dates[i] = d;
        d -= 1;
    }
    return dates;
}

bool HasBundledLabels(const std::vector<double>& dates) {
    return !dates.empty() && dates == WeekdayLabels(dates.size(), BundledNewestDate());
}

}  // namespace morv
